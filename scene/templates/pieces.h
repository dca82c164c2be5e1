// Small helpers for building template trees: a child with a mesh, a collider, a material.
#pragma once
#include <memory>
#include <string_view>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/physics/box_collider.h"

namespace scene {

// A child object carrying a mesh renderer with one material. Every spawned piece comes through here: the
// name is copied straight into the object, and the handles are copied once, into the renderer.
engine::SceneObject* MeshChild(engine::SceneObject& parent, std::string_view name,
                               const engine::MeshPtr& mesh, const std::shared_ptr<engine::Material>& material,
                               const engine::Vec3& localPosition = engine::Vec3(0),
                               const engine::Vec3& localEuler = engine::Vec3(0));
// A box collider sized to the mesh's bounds (non-trigger), on the object itself.
engine::BoxCollider* ColliderFromMesh(engine::SceneObject& object, const engine::Mesh& mesh);
// A soft dark spot lying on the ground under the owner (size along x and z), shown while a whole wagon
// model hangs under `models` (rails/wagon/WagonShadow.h).
engine::SceneObject* GroundShadow(engine::SceneObject& owner, engine::Node* models, engine::Vec2 size);
engine::BoxCollider* AddBox(engine::SceneObject& object, const engine::Vec3& center, const engine::Vec3& size,
                            bool isTrigger = false);

}  // namespace scene
