// The developer panel's template: one labelled input row per tuning value, a commit and a close control.
// UIControl::OpenDevSetting spawns copies of it under the HUD.
#pragma once
#include "engine/core/template.h"

namespace scene::ui {

engine::Template DevPanelTemplate();

}  // namespace scene::ui
