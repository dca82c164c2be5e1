// engine::UIPressLook: how a control looks while a finger holds it: the element and everything drawn under
// it shrink about its centre and darken, so a press reads at once even before anything happens on release.
// Every interactable UIButton looks pressed this way without one; put one on other controls that take
// presses themselves (the title's toggles) or to change the amounts. Drawing only: hit tests, layout and
// the element's own fields are untouched, so a press and its release land where the control really is.
#pragma once
#include "engine/core/behaviour.h"

namespace engine {

class UIPressLook : public Behaviour {
public:
    static constexpr float kScale = 0.93f;
    static constexpr float kShade = 0.8f;

    float scale = kScale;  // of the element's size, about its centre
    float shade = kShade;  // times the colours' red, green and blue
};

}  // namespace engine
