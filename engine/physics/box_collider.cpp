// BoxCollider: joining the scene's physics world, and finding the body that owns the box.
#include "engine/physics/box_collider.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void BoxCollider::Awake() {
    if (auto* world = scene().GetSystem<PhysicsWorld>()) world->Register(*this);
}

Rigidbody* BoxCollider::attachedRigidbody() const {
    return sceneObject().Get<Rigidbody>();
}

}  // namespace engine
