// Whether an object still counts: Destroy() marks only the object it was called on until the end of the
// frame, so a child of a doomed object reads as alive on its own. These look up the whole parent chain.
#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"

namespace engine {

// The object or one of its parents is to be destroyed at the end of this frame.
inline bool Doomed(const SceneObject& o) {
    for (const Node* n = &o.node(); n; n = n->parent()) {
        if (n->object().isDestroyed()) return true;
    }
    return false;
}

// The behaviour is neither destroyed itself nor on a doomed object.
inline bool Live(const Behaviour& b) {
    return !b.isDestroyed() && !Doomed(b.sceneObject());
}

}  // namespace engine
