// WreckageControl: the debris piece's grace period (ended by landing on the ground), the drag to the
// ground's speed and its removal by timer (run time only) or distance.
#include "rails/debris/WreckageControl.h"

#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "player/RunStage.h"

void WreckageControl::Awake() {
    rbody = sceneObject().Get<engine::Rigidbody>();
    destroyTimer = engine::Random::Range(0.01f, 1.0f);
}

void WreckageControl::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.sceneObject && collision.sceneObject->name() == "Plane") animStartTime = 0;
}

void WreckageControl::Update() {
    const float dt = engine::Time::deltaTime();
    RunStage* stage = RunStage::current;
    if (stage && stage->InGame()) {
        destroyTimer += dt;
        if (animStartTime > 0) {
            animStartTime -= dt;
            return;
        }
    }
    if (rbody) {
        const engine::Vec3 ground(0, 0, -RunStage::PLAYER_SPEED);
        rbody->velocity = rbody->velocity + (ground - rbody->velocity) * 0.1f;
    }
    if (node().localPosition().z < -8 || destroyTimer >= 4) engine::Destroy(&sceneObject());
}
