// Rigidbody: joining the physics world and collecting forces until the next fixed step applies them.
#include "engine/physics/rigidbody.h"

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Rigidbody::Awake() {
    // With no world in the scene yet, slot_ stays -1 and the first Physics() scan of a world added
    // later registers the body.
    if (auto* world = scene().GetSystem<PhysicsWorld>()) world->Register(*this);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            // At mass 2, an acceleration of 3 adds 6; changing mass before the step does not
            // rescale it.
            pendingForce_ += force * mass;
            break;
        case ForceMode::Impulse:
            pendingImpulse_ += force;
            break;
        case ForceMode::VelocityChange:
            pendingImpulse_ += force * mass;
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
    // Rotating first lets calls made at different orientations add into the same world-axis sums.
    AddForce(node().rotation() * force, mode);
}

}  // namespace engine
