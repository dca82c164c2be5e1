// WagonShadow: shown while its owner carries a whole model.
#include "rails/wagon/WagonShadow.h"

#include "engine/gfx/sprite_renderer.h"
#include "rails/wagon/WagonControl.h"

namespace {
// A destroyed object can stay listed until the end of its frame, so it is ruled out here along
// with hidden, broken and model-less ones.
bool Whole(const engine::SceneObject& o, const WagonControl* model) {
    return !o.isDestroyed() && o.activeSelf() && model && !model->isExploded;
}
}  // namespace

bool WagonShadow::HasWholeModel() const {
    if (!models) return false;
    const auto& children = models->children();
    if (children.size() > kHeldMost) {
        // Version 0 matches no node, so the kept list is refilled once the children are back to
        // four or fewer.
        heldVersion_ = 0;
        for (const engine::Node* child : children) {
            const engine::SceneObject& o = child->object();
            if (Whole(o, o.Get<WagonControl>())) return true;
        }
        return false;
    }
    // These are raw pointers, so both the node and its version must match before any of them is
    // followed.
    if (heldFrom_ != models || heldVersion_ != models->structureVersion()) {
        heldCount_ = 0;
        for (const engine::Node* child : children) {
            const engine::SceneObject& o = child->object();
            held_[heldCount_++] = {&o, o.Get<WagonControl>()};
        }
        heldFrom_ = models;
        heldVersion_ = models->structureVersion();
    }
    // Breaking or hiding a model need not change the version, so those flags are read afresh: with
    // one broken model and one whole, the second still gives true.
    for (std::size_t i = 0; i < heldCount_; ++i) {
        if (Whole(*held_[i].object, held_[i].model)) return true;
    }
    return false;
}

void WagonShadow::Update() {
    if (spot) spot->visible = HasWholeModel();
}
