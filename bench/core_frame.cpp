// Frame cost of the engine core: 1,000 behaviours updating, with and without spawn/destroy churn, and the
// heap allocations of a steady frame (counted with a replaced global operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/core.h"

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

}  // namespace

BENCHMARK_MAIN();
