// InputControl: pointer down brakes, pointer up releases; the HUD hears of each press for its brake haptic.
#include "run/InputControl.h"

#include "run/StageControl.h"

void InputControl::OnPointerDown(const engine::PointerEvent& /*e*/) {
    if (StageControl::_instance) StageControl::_instance->BreakPlayer(true);
    onBrakePressed.Invoke();
}

void InputControl::OnPointerUp(const engine::PointerEvent& /*e*/) {
    if (StageControl::_instance) StageControl::_instance->BreakPlayer(false);
}
