// WagonShadow: the soft dark spot on the ground under a wagon model (an enemy wagon, the coin wagon, the
// juggernaut, the cart). It is made once with its owner and follows it as a child; it shows while a whole
// model hangs under `models` and goes the moment that model breaks, so no shadow is left under the
// flying pieces or under an empty slot.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/core.h"

namespace engine {
class SpriteRenderer;
}
class WagonControl;

class WagonShadow : public engine::Behaviour {
public:
    engine::Node* models = nullptr;          // the node whose children are the owner's models
    engine::SpriteRenderer* spot = nullptr;  // the soft quad lying on the ground

    void Update() override;
    // A model that is alive and not broken hangs under `models`.
    bool HasWholeModel() const;

private:
    // What hangs under `models` and each one's model component, as of the subtree's structure version: asked
    // every frame by every shadow, while what hangs there changes only when something is added, destroyed
    // or moved under it (each of which changes the version). Kept in place (an owner holds one or two
    // models); more than fit are looked up each time.
    struct Held {
        const engine::SceneObject* object = nullptr;
        const WagonControl* model = nullptr;
    };
    static constexpr std::size_t kHeldMost = 4;
    mutable std::array<Held, kHeldMost> held_{};
    mutable std::size_t heldCount_ = 0;
    mutable const engine::Node* heldFrom_ = nullptr;
    mutable std::uint64_t heldVersion_ = 0;  // 0: nothing kept (a node's version is never 0)
};
