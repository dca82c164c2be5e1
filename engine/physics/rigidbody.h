// engine::Rigidbody: makes its object a simulated body that takes over the box colliders on the same object
// (not those of its children) and writes its pose back to the node after every fixed step; moving the node by
// other means teleports the body, keeping its velocity. The fields are plain values the world reads before
// each step and writes after it, so game code may set velocity or mass at any time.
#pragma once
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {

enum class ForceMode {
    Force,           // newtons, applied over the next fixed step
    Impulse,         // newton-seconds, applied at once at the next step
    VelocityChange,  // metres per second, whatever the mass
    Acceleration,    // metres per second squared over the next step, whatever the mass
};

enum class RigidbodyInterpolation { None, Interpolate };

// Frozen axes, in world axes; combine with |.
enum RigidbodyConstraints : std::uint32_t {
    kConstraintNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Behaviour {
public:
    float mass = 1;
    Vec3 velocity{0, 0, 0};         // world, m/s
    Vec3 angularVelocity{0, 0, 0};  // world, rad/s
    bool useGravity = true;
    bool isKinematic = false;  // follows its node like a plain collider; forces are ignored
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    std::uint32_t constraints = kConstraintNone;

    // Joins the scene's PhysicsWorld; the body enters the simulation at the next fixed step.
    void Awake() override;

    // In world axes.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // In the body's own axes (its node's world rotation at the time of the call).
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);

    // True while the simulation has put the body to sleep (it wakes on contact, force or a velocity change).
    bool IsSleeping() const { return sleeping_; }

private:
    friend class PhysicsWorld;
    friend class BulletWorld;
    // What the next step applies, in world axes: impulses at once, forces over the step. The mass-free modes
    // are stored already multiplied by the mass of the moment.
    Vec3 pendingImpulse_{0, 0, 0};
    Vec3 pendingForce_{0, 0, 0};
    int slot_ = -1;
    bool sleeping_ = false;
};

}  // namespace engine
