// WagonShadow: the soft dark spot on the ground under a wagon model (an enemy wagon, the coin wagon, the
// juggernaut, the cart). It is made once with its owner and follows it as a child; it shows while a whole
// model hangs under `models` and goes the moment that model breaks, so no shadow is left under the
// flying pieces or under an empty slot.
#pragma once
#include "engine/core/core.h"

namespace engine {
class SpriteRenderer;
}

class WagonShadow : public engine::Behaviour {
public:
    engine::Node* models = nullptr;          // the node whose children are the owner's models
    engine::SpriteRenderer* spot = nullptr;  // the soft quad lying on the ground

    void Update() override;
    // A model that is alive and not broken hangs under `models`.
    bool HasWholeModel() const;
};
