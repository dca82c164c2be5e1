// Frame cost of the engine core: 1,000 behaviours updating, with and without spawn/destroy churn, the heap
// allocations of a steady frame (counted with a replaced global operator new), and destroying many at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/render_world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"

#include "bench/allocation_counter.h"

namespace {

class Spinner : public engine::Behaviour {
public:
    float angle = 0;
    void Update() override {
        angle += 90.0f * engine::Time::deltaTime();
        node().SetLocalPosition(engine::Vec3(angle, 0, 0));
    }
};

class Ticker : public engine::Behaviour {
public:
    int frames = 0;
    float value = 0;
    engine::Routine Loop() {
        while (true) {
            ++frames;
            co_await engine::NextFrame{};
        }
    }
};

engine::Template SpinnerTemplate() {
    return engine::Template("Spinner", [](engine::SceneObject& root) { root.Add<Spinner>(); });
}

void BuildWorld(engine::Scene& scene, int count) {
    const auto t = SpinnerTemplate();
    for (int i = 0; i < count; ++i) scene.Spawn(t);
    auto* ticker = scene.CreateObject("ticker")->Add<Ticker>();
    ticker->StartRoutine(ticker->Loop());
    scene.Frame(1.0f / 45);
}

void BM_SteadyFrame1000(benchmark::State& state) {
    engine::Time::Reset();
    engine::Scene scene;
    BuildWorld(scene, 1000);
    for (int i = 0; i < 10; ++i) scene.Frame(1.0f / 45);  // warm the reused buffers
    const std::size_t before = g_allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        scene.Frame(1.0f / 45);
        ++frames;
    }
    const double allocs = static_cast<double>(g_allocations.load() - before);
    state.counters["allocs_per_frame"] = allocs / static_cast<double>(frames);
    // per frame: 1,000 behaviour updates; the frame budget at 45 fps is 22.2 ms
    state.counters["ns_per_update"] = benchmark::Counter(
        1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["budget_share"] = benchmark::Counter(
        0.0222, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SteadyFrame1000)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_ChurnFrame1000(benchmark::State& state) {
    engine::Time::Reset();
    engine::Scene scene;
    BuildWorld(scene, 1000);
    const auto t = SpinnerTemplate();
    std::vector<engine::Ref<engine::SceneObject>> live;
    for (auto* r : scene.roots()) live.emplace_back(r);
    std::size_t next = 0;
    const std::size_t before = g_allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        // five spawns and five destroys a frame, as a busy run does
        for (int k = 0; k < 5; ++k) {
            engine::Destroy(live[next % live.size()].get());
            live[next % live.size()] = scene.Spawn(t);
            ++next;
        }
        scene.Frame(1.0f / 45);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    state.counters["budget_share"] = benchmark::Counter(
        0.0222, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChurnFrame1000)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// The frame that destroys N objects at once (a wreck's debris cleared): each has a renderer, a routine and
// a tween, and hangs under one parent; with the second argument 1 each has a collider touching a trigger
// too. Removal should cost N, not N^2 (the physics library itself walks all its pairs for each collider
// it forgets, which the second row shows).
void BM_FlushDestroyed(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const bool colliders = state.range(1) != 0;
    double worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Time::Reset();
        auto scene = std::make_unique<engine::Scene>();
        scene->AddSystem<engine::PhysicsWorld>();
        engine::RenderWorld::Of(*scene);
        auto* zone = scene->CreateObject("zone")->Add<engine::BoxCollider>();
        zone->size = engine::Vec3(1000, 10, 1000);
        zone->isTrigger = true;
        auto* parent = scene->CreateObject("wreckage");
        std::vector<engine::SceneObject*> pieces;
        for (int i = 0; i < n; ++i) {
            auto* o = parent->CreateChild("piece");
            o->node().SetLocalPosition(
                engine::Vec3(static_cast<float>(i % 100), 0, static_cast<float>(i / 100)));
            if (colliders) o->Add<engine::BoxCollider>()->size = engine::Vec3(0.5f);
            o->Add<engine::MeshRenderer>();
            auto* t = o->Add<Ticker>();
            t->StartRoutine(t->Loop());
            float* v = &t->value;
            engine::TweenTo<float>(
                o, [v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, 100.0f);
            pieces.push_back(o);
        }
        for (int f = 0; f < 3; ++f) scene->Frame(1.0f / 45);
        for (auto* o : pieces) engine::Destroy(o);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        scene->Frame(1.0f / 45);
        worstMs = std::max(
            worstMs,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["worst_share_of_22.2ms"] = worstMs / 22.2;
}
BENCHMARK(BM_FlushDestroyed)
    ->Args({1000, 0})
    ->Args({4472, 0})
    ->Args({1000, 1})
    ->Args({4472, 1})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
