// engine::BulletWorld: the simulation backend behind PhysicsWorld, the one place that knows Bullet. It
// mirrors the registered components into Bullet objects between steps, runs one fixed step, writes dynamic
// poses back to their nodes and reports every touching collider pair as plain data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collision.h"

namespace engine {

class BoxCollider;
class Rigidbody;

// One contact point between two colliders after a step, as seen from collider a.
struct ContactTouch {
    std::uint32_t a = 0, b = 0;  // collider slots, a < b
    ContactPoint contact;        // normal points from b toward a
    Vec3 velocityA{0, 0, 0};     // each side's velocity entering the step
    Vec3 velocityB{0, 0, 0};
    bool dynamicA = false;  // the collider belongs to a simulated (non-kinematic) body
    bool dynamicB = false;
    bool kept = false;  // the same as the step before: Bullet left the pair's points alone
};

class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // Room for this many scene objects, colliders and bodies, made once (at a scene's load) so that the
    // records never grow in play. More still fit; the lists then grow as they must.
    void Reserve(std::size_t objects, std::size_t colliders, std::size_t bodies);
    // Registration hands out a slot (stored in the component); removal frees it.
    std::uint32_t AddCollider(BoxCollider& c);
    std::uint32_t AddBody(Rigidbody& b);
    // Removal frees the slot at once; the Bullet objects leave the world at FinishRemovals (before the next
    // step), all of a batch together.
    void RemoveCollider(std::uint32_t slot);
    void RemoveBody(std::uint32_t slot);
    void FinishRemovals();
    BoxCollider* collider(std::uint32_t slot) const;
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;

    // Components to simulation: membership, shapes, kinematic poses, fields, pending forces.
    void Sync(const Vec3& gravity, float dt);
    // One step of dt, then dynamic poses to their nodes and fields back to the components.
    void Step(float dt);
    // Every contact point of the last step.
    const std::vector<ContactTouch>& touches() const { return touches_; }
    // Poses of interpolating bodies, alpha of the way from the previous step to the last one.
    void Interpolate(float alpha);

    // Where the simulation holds a collider's box as of the last sync (whichever Bullet object carries it:
    // its own, its group's or its body's), or false while it takes no part.
    struct HeldBox {
        Vec3 center{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Vec3 halfExtents{0, 0, 0};
    };
    bool Held(std::uint32_t slot, HeldBox& out) const;

    // Where the simulation library's storage comes from when its kept blocks (BulletMemory) run out, and
    // where the blocks it does not keep go: a benchmark counts these calls. Call it before the first world
    // is made.
    static void UseAllocator(void* (*allocate)(std::size_t), void (*release)(void*));

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::vector<ContactTouch> touches_;
};

}  // namespace engine
