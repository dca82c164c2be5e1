// MeshRenderer material access.
#include "engine/gfx/mesh_renderer.h"

#include "engine/core/scene_object.h"

namespace engine {

// Reads, replaces and clones a renderer's material list. The static null lets the getter return a
// reference for an empty list too; otherwise the reference points into the list and ends with the
// next SetMaterial.
const std::shared_ptr<Material>& MeshRenderer::material() const {
    static const std::shared_ptr<Material> none;
    return materials.empty() ? none : materials.front();
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
    materials.clear();
    materials.push_back(std::move(m));
}

Behaviour* MeshRenderer::CloneOnto(SceneObject& target) const {
    auto* c = target.Add<MeshRenderer>();
    CopyRendererTo(*c);
    c->mesh = mesh;
    // Copies the list, not the materials: SetMaterial on the clone leaves the source alone.
    c->materials = materials;
    return c;
}

}  // namespace engine
