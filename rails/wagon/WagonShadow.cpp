// WagonShadow: shown while its owner carries a whole model.
#include "rails/wagon/WagonShadow.h"

#include "engine/gfx/sprite_renderer.h"
#include "rails/wagon/WagonControl.h"

bool WagonShadow::HasWholeModel() const {
    if (!models) return false;
    for (const engine::Node* child : models->children()) {
        const engine::SceneObject& o = child->object();
        if (o.isDestroyed() || !o.activeSelf()) continue;
        const WagonControl* model = o.Get<WagonControl>();
        if (model && !model->isExploded) return true;
    }
    return false;
}

void WagonShadow::Update() {
    if (spot) spot->visible = HasWholeModel();
}
