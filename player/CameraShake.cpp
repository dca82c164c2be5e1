// CameraControl: the shake. The amount decays in real (unscaled) time and shows as a small random offset
// of the camera, renewed every frame.
#include "engine/core/core.h"
#include "engine/gfx/camera.h"
#include "player/CameraControl.h"

namespace {
// Largest offset per axis, in units, at a shake amount of 1.
constexpr float kShakeReach = 0.15f;
}  // namespace

void CameraControl::ShakeCamera(float _amount) {
    shakeAmount = _amount;
}

// The wreck shakes the camera after the game over has frozen the run (GAME_SPEED 0) and slowed time to a
// tenth: in run time or scaled time the shake would end at once or last ten seconds. Real time gives
// every shake the same length, one second per unit of amount, whatever the run and the time scale do.
void CameraControl::DecayShake() {
    if (shakeAmount <= 0) return;
    shakeAmount -= engine::Time::unscaledDeltaTime();
    if (shakeAmount < 0) shakeAmount = 0;
}

void CameraControl::ClearShake() {
    if (mainCamera) mainCamera->node().SetLocalPosition(mainCamera->node().localPosition() - shakeOffset_);
    shakeOffset_ = engine::Vec3(0, 0, 0);
}

// The offset is taken off again before the next frame's easing (ClearShake), so it never feeds into the
// rig's goals, whichever rig node the camera sits on.
void CameraControl::ShowShake() {
    if (!mainCamera || shakeAmount <= 0) return;
    const float r = kShakeReach * shakeAmount;
    shakeOffset_ = engine::Vec3(engine::Random::Range(-r, r), engine::Random::Range(-r, r), 0.0f);
    mainCamera->node().SetLocalPosition(mainCamera->node().localPosition() + shakeOffset_);
}
