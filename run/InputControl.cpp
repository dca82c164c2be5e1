// InputControl: pointer down brakes, pointer up releases; the HUD gets its brake haptic hook.
#include "run/InputControl.h"

#include "run/StageControl.h"
#include "ui/hud/UIControl.h"

void InputControl::OnPointerDown(const engine::PointerEvent& /*e*/) {
    if (StageControl::_instance) StageControl::_instance->BreakPlayer(true);
    if (UIControl::_instance) UIControl::_instance->VibeBreaks();
}

void InputControl::OnPointerUp(const engine::PointerEvent& /*e*/) {
    if (StageControl::_instance) StageControl::_instance->BreakPlayer(false);
}
