// SkidMarkEntity: a mark's length from the cart's speed when laid, and its 3-second fade through its
// gradient.
#include "rails/debris/SkidMarkEntity.h"

#include "engine/gfx/sprite_renderer.h"
#include "player/RunStage.h"

void SkidMarkEntity::Awake() {
    const engine::Vec3 scale(1, RunStage::PLAYER_SPEED * 0.5f, 1);
    if (spr1) spr1->node().SetLocalScale(scale);
    if (spr2) spr2->node().SetLocalScale(spr1 ? spr1->node().localScale() : scale);
}

void SkidMarkEntity::Update() {
    runtime -= engine::Time::deltaTime();
    if (runtime <= 0) {
        engine::Destroy(&sceneObject());
        return;
    }
    // Sampled against a fixed 3 s life, whatever runtime started at.
    const engine::Color c = col.Evaluate(1 - runtime / 3);
    if (spr1) spr1->color = c;
    if (spr2) spr2->color = spr1 ? spr1->color : c;
}
