// CameraControl: creation, the per-frame step and the two views (cart view and explosion view).
#include "player/CameraControl.h"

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
