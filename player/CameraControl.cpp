// CameraControl: creation, the per-frame step, the two views (cart view and explosion view), framing the
// wreck's cloud, the field-of-view animation and the shake.
#include "player/CameraControl.h"

#include <algorithm>

#include "engine/core/core.h"
#include "engine/gfx/camera.h"
#include "player/CameraEasing.h"
#include "player/PlayerControl.h"

namespace {
const engine::Vec3 kWorldUp(0, 1, 0);
}

void CameraControl::Awake() {
    _instance = this;
}

void CameraControl::Update() {
    ClearShake();
    DecayShake();
    UpdateCamera();
    ShowShake();
}

void CameraControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void CameraControl::UpdateCamera() {
    if (phase == CameraPhase::LOOKAT_PLAYER) {
        engine::Node* target =
            PlayerControl::_instance ? PlayerControl::_instance->GetCameraTarget() : nullptr;
        if (target && cameraQuatTrace) cameraQuatTrace->LookAt(target->position(), kWorldUp);
        if (cameraQuatTrace) EaseLocalRotation(cameraRotator, cameraQuatTrace->localRotation(), 0.2f);
        cameraZoffsetByCloud = engine::Vec3(0, 0, 0);
        EaseLocalPosition(cameraZ, cameraIngameZPosition, 0.2f);
        EaseLocalPosition(cameraHeightPosition, cameraIngameHPosition, 0.2f);
        EaseLocalPosition(cameraSurfacePosition, cameraIngameSurfacePosition, 0.2f);
    } else if (phase == CameraPhase::LOOKAT_EXPLOSION) {
        RefreshCameraZPositionByTargetCloud();
        if (cameraQuatTrace) {
            cameraQuatTrace->LookAt(cameraLookTargetOfCloud, kWorldUp);
            EaseLocalRotation(cameraRotator, cameraQuatTrace->localRotation(), 0.01f);
        }
        EaseLocalPosition(cameraZ, cameraZoomOutZPosition + cameraZoffsetByCloud, 0.05f);
        EaseLocalPosition(cameraHeightPosition, cameraZoomOutHPosition, 0.01f);
        EaseLocalPosition(cameraSurfacePosition, cameraZoomOutSurfacePosition, 0.02f);
    }
}

void CameraControl::SetCameraState(CameraPhase _camphase) {
    phase = _camphase;
    if (_camphase != CameraPhase::LOOKAT_EXPLOSION) camCloudList.clear();
}

// ---- The linear field-of-view animation, on frame time under the global time scale (it stands still while
// the game is paused).

void CameraControl::AnimCameraFov(float _targetFov, float _runtime) {
    StartRoutine(AnimFov(_targetFov, _runtime));
}

engine::Routine CameraControl::AnimFov(float _targetFov, float _runtime) {
    if (!mainCamera) co_return;
    const float start = mainCamera->fieldOfView;
    const float delta = _targetFov - start;
    float elapsed = 0;
    while (true) {
        elapsed += engine::Time::deltaTime();
        // A zero duration means "at once"; dividing 0 by 0 while paused would write NaN.
        const float r = _runtime > 0 ? elapsed / _runtime : 2.0f;
        if (r > 1) {
            mainCamera->fieldOfView = start + delta;
            co_return;
        }
        mainCamera->fieldOfView = start + delta * r;
        co_await engine::WaitEndOfFrame{};
    }
}

// ---- Framing the cloud of wreck pieces (mean position to aim at, spread across the track to back off by).

void CameraControl::RefreshCameraZPositionByTargetCloud() {
    engine::Vec3 sum(0, 0, 0);
    int count = 0;
    float lowestX = 9999;
    float highestX = -9999;
    for (auto it = camCloudList.rbegin(); it != camCloudList.rend(); ++it) {
        engine::SceneObject* piece = it->get();
        if (!piece) continue;  // debris removes itself over time
        const engine::Vec3 p = piece->node().position();
        sum += p;
        ++count;
        // A new lowest is not also compared with the highest: the first live piece never sets the
        // highest, so pieces visited in falling x order measure no spread. That is how the view is tuned.
        if (p.x < lowestX) {
            lowestX = p.x;
        } else if (p.x > highestX) {
            highestX = p.x;
        }
    }
    // With nothing left to frame there is no mean to aim at: keep the last aim and back-off.
    if (count == 0) return;
    const float spread = std::max(highestX - lowestX, 0.0f);
    const float len = glm::length(cameraZoomOutZPosition);
    const engine::Vec3 direction = len > 0 ? cameraZoomOutZPosition / len : engine::Vec3(0, 0, 0);
    cameraZoffsetByCloud = direction * spread / 20.0f;
    cameraLookTargetOfCloud = sum / static_cast<float>(count);
}

// ---- The shake. The amount decays in real (unscaled) time and shows as a small random offset of the camera,
// renewed every frame.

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
