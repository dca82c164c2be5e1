// PlayerControl: the booster behind the cart (a flame whose texture scrolls and a cap that pops out)
// shown for the length of a boost. It runs on its own timer in frame time, not on the run's boost.
#include "engine/gfx/material.h"
#include "engine/gfx/particle_emitter.h"
#include "player/PlayerControl.h"
#include "player/RunStage.h"

namespace {

engine::Tween TweenCapScale(engine::Node* cap, engine::Vec3 to, float duration) {
    return engine::TweenTo<engine::Vec3>(
        &cap->object(), [cap] { return cap->localScale(); },
        [cap](const engine::Vec3& s) { cap->SetLocalScale(s); }, to, duration);
}

}  // namespace

void PlayerControl::StartBoostAnim() {
    if (playerBooster)
        engine::TweenMaterialColor(&sceneObject(), playerBooster, engine::Color(1, 1, 1, 1), 0.3f);
    if (playerBoosterCap) {
        TweenCapScale(playerBoosterCap, engine::Vec3(0.3f, 0.5f, 0.3f), 0.5f)
            .SetEase(engine::Ease::OutElastic);
    }
    StartRoutine(OffsetMove(RunStage::FEVER_RUNTIME));
}

// Each running routine scrolls the flame by its own frame time, so a second boost started meanwhile
// scrolls it twice as fast until the first one ends and puts the booster out.
engine::Routine PlayerControl::OffsetMove(float _runtime) {
    float t = _runtime;
    while (t > 0) {
        const float dt = engine::Time::deltaTime();
        if (playerBooster) playerBooster->mainTextureOffset += engine::Vec2(0, dt);
        t -= dt;
        co_await engine::WaitEndOfFrame{};
    }
    EndBoostAnim();
}

void PlayerControl::EndBoostAnim() {
    if (playerBoosterCap) {
        TweenCapScale(playerBoosterCap, engine::Vec3(0, 0, 0), 0.5f).SetEase(engine::Ease::OutExpo);
    }
    if (playerBooster)
        engine::TweenMaterialColor(&sceneObject(), playerBooster, engine::Color(1, 1, 1, 0), 0.3f);
    if (boostEndpt) boostEndpt->Play();
}
