// ObjectTreeCopy: copies structure, placement and the mesh renderers (mesh, shared materials, layer), so a
// copied track piece looks like the original; other components are left to the engine's own copy.
#include "run/ObjectTreeCopy.h"

#include "engine/gfx/mesh_renderer.h"

namespace {
void CopyRenderers(const engine::SceneObject& from, engine::SceneObject& to) {
    for (const auto& b : from.behaviours()) {
        // A renderer already marked destroyed may still be listed, and copying it would bring it
        // back in the copy.
        if (b->isDestroyed()) continue;
        const auto* original = dynamic_cast<const engine::MeshRenderer*>(b.get());
        if (!original) continue;
        auto* copy = to.Add<engine::MeshRenderer>();
        copy->mesh = original->mesh;
        // Copies the list of pointers, not the materials: a colour changed on a shared material
        // shows on both the original and the copy.
        copy->materials = original->materials;
        copy->layer = original->layer;
        copy->visible = original->visible;
        copy->enabled = original->enabled;
    }
}

// Depth first: each child is created, placed and given its renderers before its own children are
// added under it.
void CopyChildren(const engine::SceneObject& from, engine::SceneObject& to) {
    for (const engine::Node* child : from.node().children()) {
        const engine::SceneObject& original = child->object();
        // Skips the whole subtree below it as well.
        if (original.isDestroyed()) continue;
        engine::SceneObject* copy = to.CreateChild(original.name());
        copy->node().SetLocalPosition(child->localPosition());
        copy->node().SetLocalRotation(child->localRotation());
        copy->node().SetLocalScale(child->localScale());
        // The object's own flag, not whether its parents are active, so a child under a hidden
        // parent keeps its own setting.
        copy->SetActive(original.activeSelf());
        CopyRenderers(original, *copy);
        CopyChildren(original, *copy);
    }
}
}  // namespace

engine::Template ObjectTreeCopy(const engine::SceneObject& source) {
    const engine::SceneObject* from = &source;
    // Captures only the pointer: nothing is read until the spawn, so the copy shows the source as
    // it is then, not as it was at this call.
    return engine::Template(source.name(), [from](engine::SceneObject& root) {
        // Only the root's scale is taken; its position and rotation are left to the spawn.
        root.node().SetLocalScale(from->node().localScale());
        root.SetActive(from->activeSelf());
        CopyRenderers(*from, root);
        CopyChildren(*from, root);
    });
}
