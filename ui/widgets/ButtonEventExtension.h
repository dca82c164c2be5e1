// ButtonEventExtension: forwards pointer-down and pointer-up on a UI element to two configurable events
// (the shop's buy control uses them for its pressed look).
#pragma once
#include "engine/core/core.h"

class ButtonEventExtension : public engine::Behaviour {
public:
    engine::Event<> onPointerDown;
    engine::Event<> onPointerUp;

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
};
