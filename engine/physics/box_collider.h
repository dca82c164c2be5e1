// engine::BoxCollider: a box in its object's local space (centre and size, scaled with the node). Without a
// dynamic Rigidbody on its object it is kinematic and follows its node every step, whatever moved it. A
// trigger reports what enters it and pushes nothing. A disabled collider, or one on an inactive object, takes
// part in nothing; every field is read again at each fixed step.
#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {

class Rigidbody;

class BoxCollider final : public Behaviour {
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    bool isTrigger = false;

    // Joins the scene's PhysicsWorld (if it has one; a world added later finds it on its first step).
    void Awake() override;
    // The dynamic or kinematic body on this collider's object, or nullptr.
    Rigidbody* attachedRigidbody() const;

private:
    friend class PhysicsWorld;
    friend class BulletWorld;
    int slot_ = -1;  // index in the world's collider table, -1 while not registered
};

}  // namespace engine
