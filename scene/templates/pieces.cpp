// Template-building helpers.
#include "scene/templates/pieces.h"

namespace scene {

engine::SceneObject* MeshChild(engine::SceneObject& parent, const std::string& name, engine::MeshPtr mesh,
                               std::shared_ptr<engine::Material> material, const engine::Vec3& localPosition,
                               const engine::Vec3& localEuler) {
    engine::SceneObject* child = parent.CreateChild(name);
    child->node().SetLocalPosition(localPosition);
    child->node().SetLocalEulerAngles(localEuler);
    auto* renderer = child->Add<engine::MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->materials = {std::move(material)};
    return child;
}

engine::BoxCollider* ColliderFromMesh(engine::SceneObject& object, const engine::Mesh& mesh) {
    const engine::Vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
    return AddBox(object, (lo + hi) * 0.5f, glm::max(hi - lo, engine::Vec3(0.05f)));
}

engine::BoxCollider* AddBox(engine::SceneObject& object, const engine::Vec3& center, const engine::Vec3& size,
                            bool isTrigger) {
    auto* c = object.Add<engine::BoxCollider>();
    c->center = center;
    c->size = size;
    c->isTrigger = isTrigger;
    return c;
}

}  // namespace scene
