// PlayerControl: the player's cart. Decides whether a contact is fatal and records the crash, plays the
// wreck at the final game over, shows the booster while a boost runs, wears the chosen skin's model,
// keeps the short invincibility after a boost and names the node the camera follows.
// Bodies by concern: PlayerControl.cpp (lifecycle, invincibility, skin model), PlayerContact.cpp (contacts,
// wreck), PlayerBooster.cpp (booster flame).
#pragma once
#include <memory>

#include "engine/core/core.h"
#include "player/PlayerBodyState.h"

namespace engine {
struct Material;
class ParticleEmitter;
}  // namespace engine
class WagonModel;

class PlayerControl : public engine::Behaviour {
public:
    static inline PlayerControl* _instance = nullptr;
    // The cart picked up a coin (already counted in the purse); called synchronously by the coin.
    engine::Event<> onCoinCollected;

    engine::Node* cameraTarget = nullptr;     // what the camera looks at while the cart is intact
    engine::Node* playerModelSlot = nullptr;  // parent of the current skin model
    engine::ParticleEmitter* boostParticle = nullptr;
    // The solid box that flying debris bounces off; off while the cart is a wreck (its own pieces fly
    // from inside it), on again with the fresh model.
    engine::BoxCollider* debrisGuard = nullptr;

private:
    float invincibleTimestack = 0;  // seconds of run time left; above 0 every contact is harmless

public:
    std::shared_ptr<engine::Material> playerBooster;  // flame: colour alpha shows it, texture offset scrolls
    engine::Node* playerBoosterCap = nullptr;
    engine::ParticleEmitter* boostEndpt = nullptr;  // puff when the booster goes out
    PlayerBodyState state = PlayerBodyState::NORMAL;
    engine::Ref<WagonModel> currentModelController;

private:
    engine::Vec3 lastCrashedPosition{0, 0, 0};
    float lastCrashedVelocity = 0;  // slot velocity (units per frame) of the last fatal slot crash

public:
    bool isInvincible = false;
    bool isLastCrashedByJuggernaut = false;

    // --- engine hooks ---
    void Awake() override;
    void Start() override;
    void Update() override;  // the run-time invincibility countdown
    void OnTriggerEnter(engine::BoxCollider& other) override;
    void OnDestroy() override;

    // The contact handler proper, for the object whose collider entered the cart's trigger.
    void HandleContact(engine::SceneObject& other);

    // --- wreck ---
    void PlayerDeadWithLastForceAndPosition();
    void PlayerDeadAnim(engine::Vec3 _contact, float _contactForce);

    engine::Node* GetCameraTarget();

    // --- booster ---
    void StartBoostAnim();
    engine::Routine OffsetMove(float _runtime);
    void EndBoostAnim();

    // --- skin and lifecycle ---
    void ChangePlayerSkin(const engine::Template& _skin);
    void InitPlayer();
    void SetInvincibleFor(float _time);

private:
    engine::Ref<engine::SceneObject> wagonBodyObject_;  // the current model's wagonBody, read once wrecked
};
