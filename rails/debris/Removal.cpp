// Removal helpers: skip objects whose tree is already going; find queued descendants.
#include "rails/debris/Removal.h"

namespace rails {

void Remove(engine::SceneObject* o) {
    if (!o) return;
    for (const engine::Node* n = &o->node(); n; n = n->parent()) {
        if (n->object().isDestroyed()) return;
    }
    engine::Destroy(o);
}

bool HasDoomedDescendant(const engine::Node& n) {
    for (const engine::Node* c : n.children()) {
        if (c->object().isDestroyed() || HasDoomedDescendant(*c)) return true;
    }
    return false;
}

}  // namespace rails
