// Shared fixture for the physics tests: a scene with a PhysicsWorld, box builders and a behaviour that
// records every contact event it hears.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace physics_test {

class Recorder : public engine::Behaviour {
public:
    std::vector<std::string> triggers;    // names of the other colliders' objects
    std::vector<std::string> collisions;  // likewise
    engine::Collision lastCollision;
    std::function<void(engine::BoxCollider&)> onTrigger;
    std::function<void(const engine::Collision&)> onCollision;

    void OnTriggerEnter(engine::BoxCollider& other) override {
        triggers.push_back(other.sceneObject().name());
        if (onTrigger) onTrigger(other);
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        collisions.push_back(c.sceneObject->name());
        lastCollision = c;
        if (onCollision) onCollision(c);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        scene = std::make_unique<engine::Scene>();
        world = scene->AddSystem<engine::PhysicsWorld>();
    }
    void TearDown() override {
        scene.reset();
        engine::Time::Reset();
    }

    // An object with a box collider and a recorder; a Rigidbody too when dynamic.
    engine::SceneObject* Box(const std::string& name, engine::Vec3 pos, engine::Vec3 size = {1, 1, 1},
                             bool dynamic = false, bool trigger = false) {
        engine::SceneObject* o = scene->CreateObject(name);
        o->node().SetPosition(pos);
        auto* c = o->Add<engine::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        if (dynamic) o->Add<engine::Rigidbody>();
        o->Add<Recorder>();
        return o;
    }
    engine::SceneObject* Ground() { return Box("Plane", {0, -0.5f, 0}, {40, 1, 40}); }

    void Frames(int n, float dt = engine::Time::kFixedDeltaTime) {
        for (int i = 0; i < n; ++i) scene->Frame(dt);
    }

    static Recorder& Rec(engine::SceneObject* o) { return *o->Get<Recorder>(); }
    static engine::Rigidbody& Body(engine::SceneObject* o) { return *o->Get<engine::Rigidbody>(); }

    std::unique_ptr<engine::Scene> scene;
    engine::PhysicsWorld* world = nullptr;
};

}  // namespace physics_test
