// EnemyControl: one wagon slot on a crossing rail. It carries the collider the cart touches, slides along
// the rail and holds the wagon model that breaks apart when the slot is exploded. Created, then activated,
// then (at most once) exploded; never back.
#pragma once
#include "engine/core/core.h"
#include "player/CartHazard.h"

class WagonControl;

class EnemyControl : public CartHazard {
public:
    engine::BoxCollider* col = nullptr;
    engine::Node* modelSlot = nullptr;
    bool isActivated = false;
    bool isAnimatingPhysics = false;
    float velocity = 0;  // units per frame, not per second
    engine::Vec3 speed{0, 0, 0};
    // A Ref: a BOMB model destroys its own object when it breaks, and the slot outlives it.
    engine::Ref<WagonControl> thisWagonModel;

    void Awake() override;

    void Activate();
    engine::Node* AddLocalPosition(engine::Vec3 _dir);
    void ActivateCollider();
    void DeactivateCollider();
    void ExplodeThis(engine::Vec3 _explodePosition);

    std::optional<float> CrashVelocity() const override { return velocity; }
    void SmashedByCart(engine::Vec3 _cartPosition) override { ExplodeThis(_cartPosition); }

private:
    // The model broke up on its own (a bomblet's or the juggernaut's blast): the slot counts as exploded,
    // so its collider goes off with the model it carried and can never be armed again.
    void ModelBrokeUp();
};
