// UI_skinRotator: sits on the shop's curtain and turns the preview: by the drag of the first touch, or a
// slow spin of its own while nobody touches the curtain.
#pragma once
#include "engine/core/core.h"

class SkinControl;

class UI_skinRotator : public engine::Behaviour {
public:
    SkinControl* _skincontrol = nullptr;

    static constexpr float kIdleSpin = 0.5f;

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void Update() override;

    bool touched() const { return isTouched; }

private:
    engine::Vec2 oldtouch{0, 0};
    bool isTouched = false;
};
