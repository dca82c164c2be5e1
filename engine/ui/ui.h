// Everything of the UI toolkit in one include: canvas, elements, tweens, input.
#pragma once
#include "engine/input/input.h"
#include "engine/ui/headless_input.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_hold_target.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_press_look.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_tween.h"
