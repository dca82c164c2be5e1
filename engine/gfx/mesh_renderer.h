// engine::MeshRenderer: draws a mesh with its materials. The first material draws the surface; every
// further material draws again over the same mesh as an overlay pass (a scrolling shimmer, a dark shade).
#pragma once
#include <memory>
#include <vector>

#include "engine/core/pool_allocator.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    Behaviour* CloneOnto(SceneObject& target) const override;  // shares the mesh and the materials

    MeshPtr mesh;
    // Every spawned piece carries one or two: the list reuses storage like the piece itself.
    PooledVector<std::shared_ptr<Material>> materials;

    // The first material, or null.
    const std::shared_ptr<Material>& material() const;
    void SetMaterial(std::shared_ptr<Material> m);  // replaces the whole list with this one
};

}  // namespace engine
