// Popup templates: the continue offer, the plain game over, pause, quit and more games.
#pragma once
#include "engine/core/template.h"

namespace scene::ui {

engine::Template RetryPopupTemplate();
engine::Template GameOverPopupTemplate();
engine::Template PausePopupTemplate();
engine::Template QuitPopupTemplate();
engine::Template MoreGamesPopupTemplate();

}  // namespace scene::ui
