// Template-building helpers.
#include "scene/templates/pieces.h"

#include <cmath>

#include "rails/wagon/WagonShadow.h"

namespace scene {

namespace {
// Most pieces sit unturned under their parent: their rotation is this one, worked out once from the same
// angles, so it is the very value the general path gives.
const engine::Quat& NoTurn() {
    static const engine::Quat q = engine::QuatFromEuler(engine::Vec3(0));
    return q;
}
// Plus zero only: a minus zero angle gives a rotation with minus zero parts, which the general path keeps.
bool Unturned(const engine::Vec3& euler) {
    return !std::signbit(euler.x) && !std::signbit(euler.y) && !std::signbit(euler.z) &&
           euler == engine::Vec3(0);
}
}  // namespace

engine::SceneObject* MeshChild(engine::SceneObject& parent, std::string_view name,
                               const engine::MeshPtr& mesh, const std::shared_ptr<engine::Material>& material,
                               const engine::Vec3& localPosition, const engine::Vec3& localEuler) {
    engine::SceneObject* child = parent.CreateChild(name);
    engine::Node& node = child->node();
    node.SetLocalPosition(localPosition);
    if (Unturned(localEuler)) {
        node.SetLocalRotation(NoTurn());
    } else {
        node.SetLocalEulerAngles(localEuler);
    }
    auto* renderer = child->Add<engine::MeshRenderer>();
    renderer->mesh = mesh;
    renderer->materials.reserve(1);
    renderer->materials.push_back(material);
    return child;
}

engine::BoxCollider* ColliderFromMesh(engine::SceneObject& object, const engine::Mesh& mesh) {
    const engine::Vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
    return AddBox(object, (lo + hi) * 0.5f, glm::max(hi - lo, engine::Vec3(0.05f)));
}

engine::SceneObject* GroundShadow(engine::SceneObject& owner, engine::Node* models, engine::Vec2 size) {
    engine::SceneObject* o = owner.CreateChild("Shadow");
    // Just above the sleepers and the gravel; the steel of the rails stands through it.
    o->node().SetLocalPosition(engine::Vec3(0, 0.135f, 0));
    o->node().SetLocalEulerAngles(engine::Vec3(90, 0, 0));  // the quad lies on the ground
    auto* spot = o->Add<engine::SpriteRenderer>();
    spot->soft = true;
    spot->size = size;
    spot->color = engine::Color(0.08f, 0.05f, 0.03f, 0.6f);
    spot->sortingOrder = -1;  // under the skid marks and the effects lying on the same ground
    auto* shadow = o->Add<WagonShadow>();
    shadow->models = models;
    shadow->spot = spot;
    return o;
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
