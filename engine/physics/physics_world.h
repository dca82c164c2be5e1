// engine::PhysicsWorld: one per scene (scene.AddSystem<engine::PhysicsWorld>()). Steps the simulation in
// fixed steps of Time::kFixedDeltaTime of scaled time, at most maxStepsPerFrame per frame (the rest is
// dropped), and after each step delivers trigger and collision enters to every behaviour on the objects
// involved. Bodies and colliders join, leave and change only between steps; removed components are
// forgotten at once, and no event reaches a destroyed behaviour.
#pragma once
#include <cstddef>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/scene_system.h"

namespace engine {

class BoxCollider;
class Rigidbody;

class PhysicsWorld : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity{0, -9.81f, 0};
    int maxStepsPerFrame = 8;

    void Physics(Scene& scene) override;
    // Hears only of the colliders and bodies it registered.
    static constexpr bool kRemovesOnlyHeld = true;
    void OnRemove(Behaviour& behaviour) override;
    void EndRemove() override;

    // One fixed step now, whatever the clock says (tests and benchmarks).
    void Step(Scene& scene);

    // Room for this many scene objects, colliders and bodies, made once at load so that the world's tables
    // never grow in play (more still fit, by growing).
    void Reserve(std::size_t objects, std::size_t colliders, std::size_t bodies);
    // Called by the components' Awake; a component is registered once.
    void Register(BoxCollider& collider);
    void Register(Rigidbody& body);

    std::uint64_t stepCount() const;
    // Fraction of a fixed step of scaled time carried over to the next frame, in [0, 1).
    float interpolationAlpha() const;
    std::size_t colliderCount() const;  // registered colliders
    std::size_t bodyCount() const;      // registered bodies

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
