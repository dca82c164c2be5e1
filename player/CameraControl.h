// CameraControl: the camera rig. Eases its nodes toward the cart view's goals every frame, or after the
// wreck toward the explosion view's goals while aiming at the middle of the flying pieces (the cloud) and
// backing off as they spread. Also animates the camera's field of view and carries the shake.
// All of it lives in CameraControl.cpp.
#pragma once
#include <vector>

#include "engine/core/core.h"
#include "player/CameraPhase.h"

namespace engine {
class Camera;
}

class CameraControl : public engine::Behaviour {
public:
    engine::Node* cameraRotator = nullptr;    // local rotation aims the camera, eased toward the trace node
    engine::Node* cameraQuatTrace = nullptr;  // turned at once to face the target; sibling of the rotator
    engine::Node* cameraSurfacePosition = nullptr;
    engine::Node* cameraHeightPosition = nullptr;
    engine::Node* cameraZ = nullptr;
    engine::Vec3 cameraZoomOutZPosition{0, 0, 0};  // also the direction of the spread back-off
    engine::Vec3 cameraIngameZPosition{0, 0, 0};   // its z is written by the boost
    engine::Vec3 cameraIngameHPosition{0, 0, 0};
    engine::Vec3 cameraZoomOutHPosition{0, 0, 0};
    engine::Vec3 cameraZoomOutSurfacePosition{0, 0, 0};
    engine::Vec3 cameraIngameSurfacePosition{0, 0, 0};
    CameraPhase phase = CameraPhase::LOOKAT_PLAYER;
    static inline CameraControl* _instance = nullptr;
    engine::Camera* mainCamera = nullptr;

private:
    float shakeAmount = 0;
    engine::Vec3 cameraLookTargetOfCloud{0, 0, 0};
    engine::Vec3 cameraZoffsetByCloud{0, 0, 0};

public:
    // The wreck pieces to frame. Break-ups append the piece's object while logBreakage is set; an entry
    // whose object has been destroyed reads empty and is skipped.
    std::vector<engine::Ref<engine::SceneObject>> camCloudList;

    // --- engine hooks ---
    void Awake() override;
    void Update() override;  // the shake's decay, then UpdateCamera
    void OnDestroy() override;

    void AnimCameraFov(float _targetFov, float _runtime);
    engine::Routine AnimFov(float _targetFov, float _runtime);
    void UpdateCamera();
    void RefreshCameraZPositionByTargetCloud();
    void ShakeCamera(float _amount);
    void SetCameraState(CameraPhase _camphase);

private:
    void DecayShake();
    void ClearShake();
    void ShowShake();
    engine::Vec3 shakeOffset_{0, 0, 0};  // the shake offset currently added to the camera's local position
};
