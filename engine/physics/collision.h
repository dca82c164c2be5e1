// engine::Collision: what OnCollisionEnter hands to a behaviour: the other collider, its object, its body,
// the relative velocity at impact and the first contact point. Filled after a fixed step, valid only for the
// duration of the call.
#pragma once
#include "engine/core/math.h"

namespace engine {

class BoxCollider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vec3 point{0, 0, 0};   // world position, midway between the two surfaces
    Vec3 normal{0, 1, 0};  // world, pointing from the other collider toward this one
    float separation = 0;  // negative while the two overlap
};

struct Collision {
    BoxCollider* collider = nullptr;     // the other collider
    SceneObject* sceneObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;  // the body on the other collider's object (maybe kinematic), or nullptr
    // This side's velocity minus the other side's, just before the step in which they met.
    Vec3 relativeVelocity{0, 0, 0};
    ContactPoint contact;
};

}  // namespace engine
