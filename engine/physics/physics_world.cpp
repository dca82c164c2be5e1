// PhysicsWorld: the scene system's front (clock, registration). The simulation itself lives in
// bullet_world.cpp.
#include "engine/physics/physics_world.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

struct PhysicsWorld::Impl {
    std::uint64_t steps = 0;
    float accumulator = 0;
    std::size_t colliders = 0, bodies = 0;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Physics(Scene&) {}
void PhysicsWorld::OnRemove(Behaviour&) {}
void PhysicsWorld::Step(Scene&) {
    ++impl_->steps;
}
void PhysicsWorld::Register(BoxCollider&) {
    ++impl_->colliders;
}
void PhysicsWorld::Register(Rigidbody&) {
    ++impl_->bodies;
}
std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}
float PhysicsWorld::interpolationAlpha() const {
    return 0;
}
std::size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders;
}
std::size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies;
}

}  // namespace engine
