// A heap of debris stepped with the physics on one thread and on several gives the same poses, velocities
// and contact events, bit for bit: the narrowphase files new contacts in pair order and the islands are
// solved as the single-threaded solver would. The scene is busy enough for every parallel stage (hundreds of
// pairs, manifolds and bodies), with pieces fast enough for the swept test, compound bodies, and a wagon of
// kinematic boxes driving through.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/physics/worker_pool.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

struct Snapshot {
    std::vector<float> numbers;  // every body's pose and velocity after every frame
    std::vector<std::string> events;

    bool operator==(const Snapshot& o) const {
        return numbers.size() == o.numbers.size() &&
               std::memcmp(numbers.data(), o.numbers.data(), numbers.size() * sizeof(float)) == 0 &&
               events == o.events;
    }
};

class ParallelStep : public PhysicsTest {
protected:
    void TearDown() override {
        PhysicsTest::TearDown();
        engine::WorkerPool::SetSharedWorkers(-1);
    }

    std::uint64_t sharedCalls = 0;  // of the last run: stages handed to the workers

    // Debris over a ground: piles that land on each other, a few thrown fast, some with an off-centre box (a
    // compound body), and a kinematic wagon of three boxes under one parent sliding through them.
    Snapshot Run(int workers, int frames) {
        engine::WorkerPool::SetSharedWorkers(workers);
        scene.reset();
        engine::Time::Reset();
        scene = std::make_unique<engine::Scene>();
        world = scene->AddSystem<engine::PhysicsWorld>();
        Ground();
        std::uint32_t seed = 12345;
        auto rnd = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        std::vector<engine::SceneObject*> pieces;
        for (int i = 0; i < 360; ++i) {
            const Vec3 pos{(i % 6) * 2.0f - 5 + rnd() * 0.2f, 0.3f + (i / 36) * 0.35f,
                           (i / 6 % 6) * 2.0f - 5};
            auto* p = Box("Piece" + std::to_string(i), pos, {0.3f, 0.3f, 0.3f}, true);
            if (i % 9 == 0) p->Get<engine::BoxCollider>()->center = {0.05f, 0, 0};
            auto& body = Body(p);
            body.velocity = {rnd() * 4 - 2, rnd() * 3, rnd() * 4 - 2};
            if (i % 40 == 0) body.velocity = {18, 2, rnd() * 10 - 5};  // past the swept-test threshold
            body.angularVelocity = {rnd() * 6 - 3, rnd() * 6 - 3, rnd() * 6 - 3};
            pieces.push_back(p);
        }
        engine::SceneObject* wagon = scene->CreateObject("Wagon");
        wagon->node().SetPosition({-12, 0.4f, 0});
        for (int k = 0; k < 3; ++k) {
            engine::SceneObject* part = wagon->CreateChild("Part" + std::to_string(k));
            part->node().SetLocalPosition({k * 0.8f - 0.8f, 0, 0});
            part->Add<engine::BoxCollider>()->size = {0.7f, 0.7f, 0.7f};
        }
        Snapshot s;
        const std::uint64_t shared0 = engine::WorkerPool::Shared().sharedCalls();
        for (int f = 0; f < frames; ++f) {
            wagon->node().SetPosition(wagon->node().position() + Vec3(0.25f, 0, 0));
            scene->Frame(engine::Time::kFixedDeltaTime);
            for (engine::SceneObject* p : pieces) {
                const auto& n = p->node();
                const auto& b = Body(p);
                const Vec3 pos = n.position(), v = b.velocity, w = b.angularVelocity;
                const engine::Quat q = n.rotation();
                s.numbers.insert(s.numbers.end(),
                                 {pos.x, pos.y, pos.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z});
            }
        }
        for (engine::SceneObject* p : pieces)
            for (const std::string& c : Rec(p).collisions) s.events.push_back(p->name() + ">" + c);
        sharedCalls = engine::WorkerPool::Shared().sharedCalls() - shared0;
        return s;
    }
};

TEST_F(ParallelStep, SeveralWorkersGiveTheSameDebrisAsOne) {
    constexpr int kFrames = 90;
    const Snapshot alone = Run(0, kFrames);
    ASSERT_FALSE(alone.events.empty());
    for (int workers : {1, 3, 6}) {
        const Snapshot shared = Run(workers, kFrames);
        EXPECT_TRUE(shared == alone) << workers << " workers";
        // The scene is busy enough that the narrowphase, the solve and the moves went to the workers in
        // most steps (four stages a step at most).
        EXPECT_GT(sharedCalls, std::uint64_t{kFrames}) << workers << " workers";
    }
    // And run to run with the same workers.
    EXPECT_TRUE(Run(3, kFrames) == Run(3, kFrames));
}

}  // namespace
}  // namespace physics_test
