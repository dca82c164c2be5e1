// Cost and heap traffic of one run frame: the run update and the track belt, with a run that brakes,
// boosts and sends rails (spawning stubbed out with empty templates). Global operator new is replaced
// here to count allocations inside the measured frames: steady frames must allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "data/DataControl.h"
#include "engine/core/core.h"
#include "engine/gfx/camera.h"
#include "player/CameraControl.h"
#include "player/PlayerControl.h"
#include "run/StageControl.h"
#include "ui/hud/UIControl.h"

#include "bench/allocation_counter.h"

namespace {

constexpr float kFrame = 1.0f / 45.0f;

void BM_RunFrame(benchmark::State& state) {
    engine::Log::SetStderr(false);  // the stubbed spawns log one line each
    engine::Time::Reset();
    engine::Random::Seed(1);
    DataControl::ResetTuning();
    DataControl::SetupWagonPatternRate();
    engine::Scene scene;
    auto* camObject = scene.CreateObject("Camera");
    camObject->node().SetPosition(engine::Vec3(0, 4, -8));
    auto* cam = camObject->Add<engine::Camera>();
    auto* rig = scene.CreateObject("Rig")->Add<CameraControl>();
    rig->mainCamera = cam;
    CameraControl::_instance = rig;
    auto* cart = scene.CreateObject("Cart")->Add<PlayerControl>();
    PlayerControl::_instance = cart;

    engine::Template stageTemplate("Stage", [](engine::SceneObject& root) {
        auto* rails = root.CreateChild("RailParent");
        auto* belt = root.CreateChild("RailForPlayer");
        auto* piece = belt->CreateChild("TrackPiece");
        auto* sc = root.Add<StageControl>();
        sc->railParent = &rails->node();
        sc->railForPlayerParent = &belt->node();
        sc->playerRailRoad.push_back(&piece->node());
    });
    StageControl* stage = scene.Spawn(stageTemplate)->Get<StageControl>();
    // In scene order: the HUD after the world it listens to.
    auto* hud = scene.CreateObject("HUD")->Add<UIControl>();
    auto* gauge = scene.CreateObject("FeverGauge");
    hud->feverGaugePosition = &gauge->node();
    stage->StartGame();

    long long frame = 0;
    int boosts = 0;
    auto step = [&] {
        stage->BreakPlayer(frame % 180 < 22);        // half a second of braking every four seconds: a boost
        const bool wasBoosting = stage->isBoosting;  // about every fifteen seconds
        engine::Time::Advance(kFrame);
        stage->Update();
        if (stage->isBoosting && !wasBoosting) ++boosts;
        ++frame;
    };
    for (int i = 0; i < 200; ++i) step();  // past the set-up of the first frames

    // Frames that allocate: boost start and end hand timed routines to the cart and the camera rig
    // (a coroutine frame each); steady frames must allocate nothing.
    long long allocations = 0;
    long long allocatingFrames = 0;
    boosts = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        step();
        const long long made = g_allocations.load(std::memory_order_relaxed) - before;
        allocations += made;
        if (made > 0) ++allocatingFrames;
    }

    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["boosts"] = boosts;
    state.counters["rails_sent"] = stage->currentRailPassed;
    // Time per frame as a share of the 45 fps budget (22.2 ms).
    state.counters["budget_share"] =
        benchmark::Counter(frames / 45.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Where those allocations come from.
    long long mark = g_allocations.load();
    stage->StartBoost();
    state.counters["allocs_in_StartBoost"] = static_cast<double>(g_allocations.load() - mark);
    mark = g_allocations.load();
    stage->OffBoost();
    state.counters["allocs_in_OffBoost"] = static_cast<double>(g_allocations.load() - mark);
    CameraControl::_instance = nullptr;
    PlayerControl::_instance = nullptr;
}
BENCHMARK(BM_RunFrame)->Iterations(10000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
