// StageControl: boost mode. Starting it lights the boosters, widens the camera, fills the gauge and
// queues fifteen coins; ending it puts the effects back and leaves the cart two seconds of invincibility.
#include "run/StageControl.h"

#include "ui/hud/UIControl.h"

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
    // CALL: boostpps->rateOverTime = kStageBoostParticles;
    isBoosting = true;
    // CALL: PlayerControl::_instance->boostParticle->rateOverTime = kCartBoostParticles;
    coinEmit = kCoinsPerBoost;
    feverStack = FEVER_STACK_CAPACITY;
    // CALL: PlayerControl::_instance->StartBoostAnim();
    // CALL: CameraControl::_instance->AnimCameraFov(kBoostFov, kFovTime);
    // CALL: CameraControl::_instance->cameraIngameZPosition.z = kBoostCameraZ;
}

void StageControl::OffBoost() {
    // CALL: boostpps->rateOverTime = 0;
    // CALL: PlayerControl::_instance->boostParticle->rateOverTime = 0;
    if (UIControl::_instance) UIControl::_instance->BoostAnimEnd();
    isBoosting = false;
    // CALL: PlayerControl::_instance->SetInvincibleFor(kInvincibleAfterBoost);
    // CALL: CameraControl::_instance->AnimCameraFov(kNormalFov, kFovTime);
    // CALL: CameraControl::_instance->cameraIngameZPosition.z = kNormalCameraZ;
}

void StageControl::CheckBoost() {
    StartBoost();
}
