// The shop's turntable, preview camera and eased camera mount.
#include "ui/shop/SkinControl.h"

#include "data/DataControl.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/ui_tween.h"
#include "rails/wagon/WagonControl.h"

void SkinControl::Awake() {
    _instance = this;
    // Locked models in the shop and elsewhere share this one shade.
    WagonControl::shadeMaterial = spriteMat;
    Init();
}

void SkinControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
    // Another SkinControl may have installed its own shade since, and that one must stay.
    if (WagonControl::shadeMaterial == spriteMat) WagonControl::shadeMaterial = nullptr;
}

void SkinControl::Init() {
    if (skinPlate) skinPlate->SetLocalScale(engine::Vec3(0, 0, 0));
    // This sets the target alone; Update then eases the mount toward it.
    rott = engine::QuatFromEuler(kInitialRigEuler);
    if (skinCamera) skinCamera->enabled = false;
}

void SkinControl::Show() {
    if (skinCamera) skinCamera->enabled = true;
    // With no template for the worn skin the plate keeps what it carries and still grows.
    if (const engine::Template* model = ModelTemplate(DataControl::SafeCurrentSkin()))
        ChangeFocusdSkin(*model);
    if (!skinPlate) return;
    plateTween_.Kill();
    plateTween_ =
        engine::ui::TweenScale(*skinPlate, kPlateShownScale, kPlateSeconds).SetEase(engine::Ease::OutBounce);
}

void SkinControl::Hide(std::function<void()> _act) {
    engine::Ref<SkinControl> self(this);
    auto finish = [self, act = std::move(_act)] {
        if (SkinControl* s = self.get())
            if (s->skinCamera) s->skinCamera->enabled = false;
        // The caller's action runs even if this control has gone meanwhile; the camera is touched
        // only while it exists.
        if (act) act();
    };
    // Nothing to shrink, so the completion runs at once: the caller still waits on _act.
    if (!skinPlate) {
        finish();
        return;
    }
    // A shrink that starts while the bounce is still growing the plate must not be overtaken by it.
    plateTween_.Kill();
    plateTween_ = engine::ui::TweenScale(*skinPlate, 0.0f, kPlateSeconds)
                      .SetEase(engine::Ease::InQuint)
                      .OnComplete(std::move(finish));
}

WagonControl* SkinControl::ChangeFocusdSkin(const engine::Template& _model) {
    if (!skinPlate) return nullptr;
    const auto& children = skinPlate->children();
    // The old children are destroyed before the spawn, so the plate ends up with a single model.
    for (auto it = children.rbegin(); it != children.rend(); ++it) engine::Destroy(&(*it)->object());
    engine::SceneObject* copy = scene().Spawn(_model, skinPlate);
    if (!copy) return nullptr;
    // The whole copy is moved to the layer, since its child parts are drawn by the preview camera
    // too.
    engine::SetLayerRecursively(*copy, previewLayer);
    return copy->Get<WagonControl>();
}

void SkinControl::RotateTo(float _delta) {
    // Pitch and roll go through unchanged and only yaw moves: with rotationRate 1, a _delta of 5
    // turns yaw 20 into 25.
    engine::Vec3 euler = engine::EulerFromQuat(rott);
    euler.y += rotationRate * _delta;
    rott = engine::QuatFromEuler(euler);
}

void SkinControl::Update() {
    if (!cameraRot) return;
    // Normalised linear blend, the shorter way round.
    const engine::Quat from = cameraRot->localRotation();
    engine::Quat to = rott;
    // A quaternion and its negative are the same rotation; a negative dot product means the blend
    // would take the long way, so the sign is flipped.
    if (glm::dot(from, to) < 0) to = -to;
    // One update covers about a fifth of the gap, leaving roughly 0.8^5, a third, after five. The
    // blend is shorter than unit length, hence the normalize below.
    const engine::Quat blended = from * (1.0f - kRigBlend) + to * kRigBlend;
    cameraRot->SetLocalRotation(glm::normalize(blended));
}

const engine::Template* SkinControl::ModelTemplate(int _id) {
    const DataControl* data = DataControl::_instance;
    if (!data || _id < 0 || _id >= static_cast<int>(data->wagonModelPrefabList.size())) return nullptr;
    return &data->wagonModelPrefabList[static_cast<std::size_t>(_id)];
}
