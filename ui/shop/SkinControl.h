// SkinControl: the shop's 3D preview: a turntable carrying one copy of the previewed cart model, the camera
// that renders it, and the camera mount that eases toward a target rotation the drag and idle spin move.
#pragma once
#include <functional>
#include <memory>

#include "engine/core/core.h"

namespace engine {
class Camera;
struct Material;
class ParticleEmitter;
}  // namespace engine
class WagonControl;

class SkinControl : public engine::Behaviour {
private:
    engine::Quat rott = engine::QuatIdentity();

public:
    engine::Node* cameraRot = nullptr;
    float rotationRate = 1;
    engine::Camera* skinCamera = nullptr;
    engine::Node* skinPlate = nullptr;
    std::shared_ptr<engine::Material> spriteMat;
    static inline SkinControl* _instance = nullptr;
    engine::ParticleEmitter* revealPat = nullptr;
    // Renderer layer of the preview models: the preview camera's culling mask selects it and the game
    // camera never meets it.
    int previewLayer = 0;

    static constexpr engine::Vec3 kInitialRigEuler{29.6f, 20, 0};
    static constexpr float kPlateShownScale = 1.8f;
    static constexpr float kPlateSeconds = 0.3f;
    static constexpr float kRigBlend = 0.2f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Init();
    void Show();
    void Hide(std::function<void()> _act);
    WagonControl* ChangeFocusdSkin(const engine::Template& _model);
    void RotateTo(float _delta);

    // The skin model template of this index, or null when the data controller or the model is missing.
    static const engine::Template* ModelTemplate(int _id);
    // The rig's target rotation (the drag and the idle spin move its yaw).
    const engine::Quat& targetRotation() const { return rott; }

private:
    engine::Tween plateTween_;
};
