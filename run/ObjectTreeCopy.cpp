// ObjectTreeCopy: copies structure and placement only; components are left to the engine's own copy.
#include "run/ObjectTreeCopy.h"

namespace {
void CopyChildren(const engine::SceneObject& from, engine::SceneObject& to) {
    for (const engine::Node* child : from.node().children()) {
        const engine::SceneObject& original = child->object();
        if (original.isDestroyed()) continue;
        engine::SceneObject* copy = to.CreateChild(original.name());
        copy->node().SetLocalPosition(child->localPosition());
        copy->node().SetLocalRotation(child->localRotation());
        copy->node().SetLocalScale(child->localScale());
        copy->SetActive(original.activeSelf());
        CopyChildren(original, *copy);
    }
}
}  // namespace

engine::Template ObjectTreeCopy(const engine::SceneObject& source) {
    const engine::SceneObject* from = &source;
    return engine::Template(source.name(), [from](engine::SceneObject& root) {
        root.node().SetLocalScale(from->node().localScale());
        root.SetActive(from->activeSelf());
        CopyChildren(*from, root);
    });
}
