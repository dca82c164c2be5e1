// BombControl: the bomblet's fuse (random, sometimes none at all) on the engine's frame time, and its blast.
#include "rails/specials/BombControl.h"

#include "player/RunStage.h"
#include "rails/wagon/WagonControl.h"

void BombControl::Awake() {
    timer = engine::Random::Range(0.0f, 1.0f);
}

void BombControl::Start() {
    if (engine::Random::Value() < 0.3f) Explode();
}

void BombControl::Update() {
    if (exploded_) return;
    timer -= engine::Time::deltaTime();
    if (timer <= 0) Explode();
}

void BombControl::Explode() {
    // The piece lives on to the end of the frame: one blast only, even if Start and Update both fire.
    if (exploded_) return;
    exploded_ = true;
    const float s = engine::Random::Range(0.9f, 1.1f);
    const engine::Vec3 at = node().position();
    if (RunStage* stage = RunStage::current) {
        if (engine::SceneObject* fx =
                scene().Spawn(stage->smallExplosionPrefab, at, engine::QuatIdentity())) {
            fx->node().SetLocalScale(engine::Vec3(s, s, s));
        }
    }
    onBlast.Invoke(at);
    WagonControl::CheckRadiusAndExplode(at, kBlastRadius);
    engine::Destroy(&sceneObject());
}
