// CameraControl: creation, the per-frame step and the two views.
#include "player/CameraControl.h"

void CameraControl::Awake() {
    _instance = this;
}
void CameraControl::Update() {}
void CameraControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}
void CameraControl::AnimCameraFov(float, float) {}
engine::Routine CameraControl::AnimFov(float, float) {
    co_return;
}
void CameraControl::UpdateCamera() {}
void CameraControl::RefreshCameraZPositionByTargetCloud() {}
void CameraControl::ShakeCamera(float) {}
void CameraControl::SetCameraState(CameraPhase) {}
void CameraControl::DecayShake() {}
void CameraControl::ShowShake() {}
