// Rigidbody: joining the physics world and collecting forces until the next fixed step applies them.
#include "engine/physics/rigidbody.h"

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Rigidbody::Awake() {
    if (auto* world = scene().GetSystem<PhysicsWorld>()) world->Register(*this);
}

// Everything becomes an impulse-like or force-like sum: the world turns forces into impulses over the
// step it applies them in, and multiplies the mass-free modes by the mass it has then.
void Rigidbody::Accumulate(Vec3& sink, const Vec3& v, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            sink += v;
            break;
        case ForceMode::Impulse:
            sink += v;
            break;
        case ForceMode::VelocityChange:
            sink += v * mass;
            break;
        case ForceMode::Acceleration:
            sink += v * mass;
            break;
    }
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    const bool overStep = mode == ForceMode::Force || mode == ForceMode::Acceleration;
    Accumulate(overStep ? pendingForce_ : pendingImpulse_, force, mode);
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
    AddForce(node().rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    const bool overStep = mode == ForceMode::Force || mode == ForceMode::Acceleration;
    Vec3& sink = overStep ? pendingTorque_ : pendingAngularImpulse_;
    // Torques stay in world axes; the mass-free modes are scaled by the inertia when applied.
    (void)mass;
    sink += torque;
}

}  // namespace engine
