// engine::UIHoldTarget: marks the element that is "the play area". Space or a gamepad's A held down acts
// as a finger held on it: UICanvas sends the behaviours of the topmost active hold target a pointer-down
// (pointer id Input::kHoldPointerId, at the centre of its rect) when the key goes down and the matching
// pointer-up when it comes up. No hold while a text field is being edited (Space types a space then).
#pragma once
#include "engine/core/behaviour.h"

namespace engine {

class UIHoldTarget : public Behaviour {};

}  // namespace engine
