// Physics step cost: 500 debris boxes falling and settling on "Plane" while 50 kinematic wagon colliders
// slide along their rails and a trigger watches, as microseconds per fixed step and as a share of the
// 22.2 ms frame budget; also the heap allocations of a steady step (replaced global operator new).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

#include "bench/allocation_counter.h"

namespace {

constexpr double kFrameBudgetUs = 1e6 / 45.0;
constexpr int kDebris = 500;
constexpr int kWagons = 50;

struct Yard {
    std::unique_ptr<engine::Scene> scene;
    engine::PhysicsWorld* world = nullptr;
    std::vector<engine::Node*> wagons;
    std::vector<engine::Rigidbody*> debris;
    std::vector<float> wagonSpeed;

    Yard() {
        engine::Time::Reset();
        engine::Random::Seed(7);
        scene = std::make_unique<engine::Scene>();
        world = scene->AddSystem<engine::PhysicsWorld>();
        auto* plane = scene->CreateObject("Plane");
        plane->node().SetPosition({0, -0.5f, 0});
        plane->Add<engine::BoxCollider>()->size = {60, 1, 60};
        auto* cart = scene->CreateObject("Cart");
        cart->node().SetPosition({0, 0.5f, -14});
        auto* trigger = cart->Add<engine::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {1, 1, 2};
        // Debris: a loose heap of pieces of a few sizes, thrown a little, as a break-up leaves them.
        for (int i = 0; i < kDebris; ++i) {
            auto* piece = scene->CreateObject("piece");
            const int x = i % 10, z = (i / 10) % 10, y = i / 100;
            piece->node().SetPosition({(x - 4.5f) * 1.2f + engine::Random::Range(-0.1f, 0.1f),
                                       1.0f + y * 1.2f,
                                       (z - 4.5f) * 1.2f + engine::Random::Range(-0.1f, 0.1f)});
            piece->node().SetEulerAngles(
                {engine::Random::Range(0.f, 90.f), engine::Random::Range(0.f, 90.f), 0});
            auto* c = piece->Add<engine::BoxCollider>();
            c->size = {engine::Random::Range(0.3f, 0.8f), engine::Random::Range(0.2f, 0.5f),
                       engine::Random::Range(0.3f, 0.8f)};
            auto* rb = piece->Add<engine::Rigidbody>();
            rb->interpolation = engine::RigidbodyInterpolation::Interpolate;
            debris.push_back(rb);
            rb->AddForce({engine::Random::Range(-2.f, 2.f), engine::Random::Range(1.f, 3.f),
                          engine::Random::Range(-2.f, 2.f)},
                         engine::ForceMode::Impulse);
        }
        // Wagons: five rails of ten, sliding sideways through the heap and wrapping at the rail ends.
        for (int i = 0; i < kWagons; ++i) {
            auto* wagon = scene->CreateObject("BaseEnemy");
            wagon->node().SetPosition({-15.0f + (i % 10) * 3.0f, 0.5f, -12.0f + (i / 10) * 6.0f});
            wagon->Add<engine::BoxCollider>()->size = {2, 1, 1};
            wagons.push_back(&wagon->node());
            wagonSpeed.push_back((i / 10) % 2 ? 3.0f : -3.0f);
        }
    }

    void MoveWagons() {
        for (std::size_t i = 0; i < wagons.size(); ++i) {
            engine::Vec3 p = wagons[i]->position();
            p.x += wagonSpeed[i] * engine::Time::kFixedDeltaTime;
            if (p.x > 15) p.x -= 30;
            if (p.x < -15) p.x += 30;
            wagons[i]->SetPosition(p);
        }
    }

    double Asleep() const {
        return static_cast<double>(
            std::count_if(debris.begin(), debris.end(), [](auto* rb) { return rb->IsSleeping(); }));
    }

    // One frame of exactly one fixed step, as the game's frame would run it.
    void Step() {
        MoveWagons();
        scene->Frame(engine::Time::kFixedDeltaTime);
    }
};

void Report(benchmark::State& state, double totalUs, double worstUs, std::int64_t steps) {
    const double mean = totalUs / static_cast<double>(steps);
    state.counters["us_per_step"] = mean;
    state.counters["budget_share_pct"] = 100.0 * mean / kFrameBudgetUs;
    state.counters["worst_step_us"] = worstUs;
    state.counters["worst_budget_share_pct"] = 100.0 * worstUs / kFrameBudgetUs;
}

// The first three seconds after the break-up: falling, landing, settling.
void BM_DebrisFallingAndSettling(benchmark::State& state) {
    constexpr int kSteps = 150;
    double total = 0, worst = 0, asleep = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        Yard yard;
        double iteration = 0;
        for (int i = 0; i < kSteps; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            yard.Step();
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            iteration += us;
            worst = std::max(worst, us);
        }
        state.SetIterationTime(iteration / 1e6);
        total += iteration;
        steps += kSteps;
        asleep = yard.Asleep();
    }
    Report(state, total, worst, steps);
    state.counters["asleep_at_end"] = asleep;
}
BENCHMARK(BM_DebrisFallingAndSettling)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Afterwards (5 s on): the heap, its lower layers still jittering, while the wagons keep sliding through it.
void BM_DebrisAfterSettlingWagonsMoving(benchmark::State& state) {
    Yard yard;
    for (int i = 0; i < 250; ++i) yard.Step();
    double total = 0, worst = 0;
    std::int64_t steps = 0;
    const allocation_counter::Marks marks;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        yard.Step();
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        total += us;
        worst = std::max(worst, us);
        ++steps;
    }
    allocation_counter::Report(state, marks, static_cast<double>(steps), "step");
    Report(state, total, worst, steps);
    state.counters["asleep"] = yard.Asleep();
}
BENCHMARK(BM_DebrisAfterSettlingWagonsMoving)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
