// WagonControl: the visible body of every wagon (enemy wagons, the cart's skin, the juggernaut, the coin
// wagon, shop previews). Its direct children are the pieces it breaks into; every live model is listed in
// wcl so radius blasts can find it. Also carries the invincibility overlay and the locked-skin shade. The
// cart knows it as its WagonModel (the body, the skin's rotation, the wreck).
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "player/WagonModel.h"
#include "rails/wagon/WagonType.h"

namespace engine {
struct Material;
}

class WagonControl : public WagonModel {
public:
    WagonType wt = WagonType::NORMAL;
    bool isExploded = false;
    // Told at the start of every break-up, whoever set it off (a contact or a radius blast). The wagon slot
    // that holds the model listens: a slot whose wagon is no longer drawn must not stay lethal.
    std::function<void()> onBreakUp;
    // Told of every break-up of any model, after its own onBreakUp (the sound of the smash listens).
    static inline engine::Event<const WagonControl&> onAnyBreakUp;

    // Every live model, in creation order.
    static inline std::vector<WagonControl*> wcl;
    // The skin shop's shared shade material (SkinControl's spriteMat), handed over by the skin controller
    // when it is created; the locked-skin shade reads it.
    static inline std::shared_ptr<engine::Material> shadeMaterial;

    void Awake() override;
    void OnDestroy() override;

    void ExplodeThis(engine::Vec3 _contactSpot, float _contactForce) override;
    static void CheckRadiusAndExplode(engine::Vec3 _pos, float _radius);
    void BlastAround(engine::Vec3 _pos, float _radius) override;
    void ActivateRidgedBody(engine::Vec3 _contactSpot, float _contactForce);
    engine::Routine DelayAddForce(engine::SceneObject* _rig, engine::Vec3 _tpos);
    void AnimInvincibleShader() override;
    engine::Routine animInvincible();
    void SetGrayShade();
    void RevealShade();
    void AnimThisBody();

    // The run controller's shared end-of-frame token (a local one when there is no run controller).
    static engine::WaitEndOfFrame EndOfFrameToken();
};
