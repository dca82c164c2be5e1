// StageControl: boost mode. Starting it lights the boosters, widens the camera, fills the gauge and
// queues fifteen coins; ending it puts the effects back and leaves the cart two seconds of invincibility.
#include "run/StageControl.h"

#include "engine/gfx/particle_emitter.h"
#include "player/CameraControl.h"
#include "player/PlayerControl.h"

namespace {
constexpr float kStageBoostParticles = 20.0f;
constexpr float kCartBoostParticles = 60.0f;
constexpr int kCoinsPerBoost = 15;
constexpr float kBoostFov = 75.0f;
constexpr float kNormalFov = 65.0f;
constexpr float kFovTime = 0.2f;
constexpr float kBoostCameraZ = 0.0f;
constexpr float kNormalCameraZ = -6.44f;
constexpr float kInvincibleAfterBoost = 2.0f;
}  // namespace

void StageControl::StartBoost() {
    PlayerControl* cart = PlayerControl::_instance;
    CameraControl* rig = CameraControl::_instance;
    if (boostpps) boostpps->emissionRate = kStageBoostParticles;
    isBoosting = true;
    if (cart && cart->boostParticle) cart->boostParticle->emissionRate = kCartBoostParticles;
    coinEmit = kCoinsPerBoost;
    feverStack = FEVER_STACK_CAPACITY;
    if (cart) cart->StartBoostAnim();
    onBoostStarted.Invoke();
    if (rig) {
        rig->AnimCameraFov(kBoostFov, kFovTime);
        rig->cameraIngameZPosition.z = kBoostCameraZ;
    }
}

void StageControl::OffBoost() {
    PlayerControl* cart = PlayerControl::_instance;
    CameraControl* rig = CameraControl::_instance;
    if (boostpps) boostpps->emissionRate = 0;
    if (cart && cart->boostParticle) cart->boostParticle->emissionRate = 0;
    onBoostEnded.Invoke();
    isBoosting = false;
    if (cart) cart->SetInvincibleFor(kInvincibleAfterBoost);
    if (rig) {
        rig->AnimCameraFov(kNormalFov, kFovTime);
        rig->cameraIngameZPosition.z = kNormalCameraZ;
    }
}

void StageControl::CheckBoost() {
    StartBoost();
}
