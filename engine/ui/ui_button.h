// engine::UIButton: a control that fires onClick when a pointer that went down on it comes up while still
// over it (sliding off and releasing elsewhere cancels the click). Not interactable: no clicks. Its look
// (pressed) is for the renderer; the button needs a raycast target (an image) on it or under it.
#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace engine {

class UIButton : public Behaviour {
public:
    Event<> onClick;
    bool interactable = true;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    // A pointer that went down on the button is still down.
    bool isPressed() const { return pressCount_ > 0; }

private:
    int pressCount_ = 0;
};

}  // namespace engine
