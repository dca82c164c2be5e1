// InputControl: the brake input. Sits on the HUD element covering the play area: a pointer going down
// anywhere on it brakes the cart, any pointer coming up releases the brake.
#pragma once
#include "engine/core/core.h"

class InputControl : public engine::Behaviour {
public:
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

    // A pointer went down on the play area (after the brake is applied); the HUD plays its brake haptic.
    engine::Event<> onBrakePressed;
};
