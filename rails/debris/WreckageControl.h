// WreckageControl: a debris piece of a broken wagon model. It flies freely for a grace period (or until it
// lands on the ground), is then dragged to the ground's speed so it slides away behind the cart, and is
// removed after 3 to 4 seconds of run time or once it is 8 units behind its parent's origin.
#pragma once
#include "engine/core/core.h"

namespace engine {
class Rigidbody;
}

class WreckageControl : public engine::Behaviour {
public:
    engine::Rigidbody* rbody = nullptr;
    float animStartTime = 1;
    float destroyTimer = 0;

    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
