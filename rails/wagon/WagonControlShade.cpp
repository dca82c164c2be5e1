// WagonControl's material effects: the shimmering overlay while the cart is invincible, and the dark
// shade over locked skins in the shop (with its reveal flash).
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_renderer.h"
#include "player/RunStage.h"
#include "rails/wagon/WagonControl.h"

namespace {

// Exactly two materials: the piece's own first one, then the overlay.
void LayOverlay(engine::Node& model, const std::shared_ptr<engine::Material>& overlay) {
    for (engine::Node* child : model.children()) {
        auto* mr = child->object().Get<engine::MeshRenderer>();
        if (!mr) continue;
        std::shared_ptr<engine::Material> own = mr->materials.empty() ? nullptr : mr->materials.front();
        mr->materials.clear();
        mr->materials.push_back(std::move(own));
        mr->materials.push_back(overlay);
    }
}

}  // namespace

void WagonControl::AnimInvincibleShader() {
    RunStage* stage = RunStage::current;
    if (!stage || !stage->timedInvinceMat) return;
    LayOverlay(node(), stage->timedInvinceMat);
    StartRoutine(animInvincible());
}

engine::Routine WagonControl::animInvincible() {
    RunStage* stage = RunStage::current;
    if (!stage || !stage->timedInvinceMat) co_return;
    // Held for the routine's life: the material must outlive a scene reload mid-shimmer.
    std::shared_ptr<engine::Material> mat = stage->timedInvinceMat;
    float t = 2;
    while (t > 0) {
        const float dt = engine::Time::deltaTime();
        mat->mainTextureOffset += engine::Vec2(0, dt * (2 - t));
        mat->color = engine::Color(1, 1, 1, 0.5f * t + 0.5f);
        t -= dt;
        co_await EndOfFrameToken();
    }
    mat->color = engine::Color(1, 1, 1, 0);
}

void WagonControl::SetGrayShade() {
    if (!shadeMaterial) return;
    shadeMaterial->color = engine::Color(0, 0, 0, 0.75f);
    LayOverlay(node(), shadeMaterial);
}

void WagonControl::RevealShade() {
    if (!shadeMaterial) return;
    std::shared_ptr<engine::Material> mat = shadeMaterial;
    engine::SceneObject* self = &sceneObject();
    engine::TweenMaterialColor(self, mat, engine::Color(1, 1, 1, 1), 0.2f).OnComplete([self, mat] {
        engine::TweenMaterialColor(self, mat, engine::Color(1, 1, 1, 0), 0.2f);
    });
}

// Kept for the scene's authoring hooks; a model has no animation of its own.
void WagonControl::AnimThisBody() {}
