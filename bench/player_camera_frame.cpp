// Frame cost of the cart and the camera rig: the cart view, and the explosion view framing a cloud of
// wreck pieces (a third of them destroyed), with the heap allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/core.h"
#include "engine/gfx/camera.h"
#include "player/CameraControl.h"
#include "player/PlayerControl.h"
#include "run/StageControl.h"

#include "bench/allocation_counter.h"

namespace {

// Builds a cart and a camera rig in a fresh scene, runs them past their first frames, then times
// whole scene frames at a fixed 1/45 s step in two camera states. Time and
// StageControl::GAME_SPEED outlive a scene, so each benchmark sets them before building its own.
// The allocation count is read only after set-up, which keeps spawning and warm-up out of the
// per-frame figure.
constexpr float kFrame = 1.0f / 45;

struct Rig {
    CameraControl* rig = nullptr;
    PlayerControl* cart = nullptr;
};

// The callbacks create the child nodes first and then point the controls at them. Ten frames run
// before returning, so first-frame work is not measured.
Rig Build(engine::Scene& scene) {
    engine::Template cart("Player", [](engine::SceneObject& root) {
        auto* target = root.CreateChild("CameraTarget");
        auto* slot = root.CreateChild("ModelSlot");
        auto* pc = root.Add<PlayerControl>();
        pc->cameraTarget = &target->node();
        pc->playerModelSlot = &slot->node();
    });
    engine::Template rig("CameraRig", [](engine::SceneObject& root) {
        auto* surface = root.CreateChild("Surface");
        auto* height = surface->CreateChild("Height");
        auto* z = height->CreateChild("Z");
        auto* rotator = z->CreateChild("Rotator");
        auto* trace = z->CreateChild("Trace");
        auto* cc = root.Add<CameraControl>();
        cc->cameraSurfacePosition = &surface->node();
        cc->cameraHeightPosition = &height->node();
        cc->cameraZ = &z->node();
        cc->cameraRotator = &rotator->node();
        cc->cameraQuatTrace = &trace->node();
        cc->mainCamera = rotator->CreateChild("MainCamera")->Add<engine::Camera>();
        cc->cameraZoomOutZPosition = engine::Vec3(0, 0, -20);
    });
    Rig r;
    r.rig = scene.Spawn(rig)->Get<CameraControl>();
    r.cart = scene.Spawn(cart)->Get<PlayerControl>();
    for (int i = 0; i < 10; ++i) scene.Frame(kFrame);
    return r;
}

void Report(benchmark::State& state, std::size_t before, std::int64_t frames) {
    // An average over the run: one stray allocation in 20000 frames shows as 0.00005, not zero.
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    // The flags turn 0.0222 s into time / (0.0222 * iterations), a fraction rather than a
    // percentage: a 111 us frame gives 0.005.
    state.counters["budget_share"] = benchmark::Counter(
        0.0222, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CartView(benchmark::State& state) {
    engine::Time::Reset();
    StageControl::GAME_SPEED = 1;
    engine::Scene scene;
    Rig r = Build(scene);
    // Outlasts the run, whose 20000 frames are about 444 s of game time.
    r.cart->SetInvincibleFor(1e9f);
    const std::size_t before = g_allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        scene.Frame(kFrame);
        ++frames;
    }
    Report(state, before, frames);
}
BENCHMARK(BM_CartView)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_ExplosionViewCloud(benchmark::State& state) {
    engine::Time::Reset();
    // Fixed seed, so the cloud is scattered the same way on every run.
    engine::Random::Seed(3);
    StageControl::GAME_SPEED = 1;
    engine::Scene scene;
    Rig r = Build(scene);
    r.rig->SetCameraState(CameraPhase::LOOKAT_EXPLOSION);
    const int pieces = static_cast<int>(state.range(0));
    for (int i = 0; i < pieces; ++i) {
        auto* p = scene.CreateObject("piece");
        p->node().SetPosition(
            engine::Vec3(engine::Random::Range(-8.0f, 8.0f), 1, engine::Random::Range(0.0f, 20.0f)));
        r.rig->camCloudList.push_back(p);
        // Destroyed after being listed, so the rig is handed pieces that then go away: 20 of 60,
        // or 200 of 600.
        if (i % 3 == 0) engine::Destroy(p);
    }
    r.rig->ShakeCamera(1e9f);  // keep the shake showing
    // Lets the view change and the destructions take effect before the allocation baseline is
    // read.
    for (int i = 0; i < 10; ++i) scene.Frame(kFrame);
    const std::size_t before = g_allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        scene.Frame(kFrame);
        ++frames;
    }
    Report(state, before, frames);
}
BENCHMARK(BM_ExplosionViewCloud)->Arg(60)->Arg(600)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
