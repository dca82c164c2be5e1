// The whole game headless, as the driver runs it: frames on the title and frames of a run played by the
// bot (with the slowest of them listed by kind), in-run frames once one and once eight whole runs have
// warmed everything, and the frames of a run that spawn a rail,
// with their cost and their heap allocations (what a run spawns takes its storage from the pools once
// they are warm).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/headless_game.h"
#include "bench/thread_clock.h"
#include "engine/physics/physics_world.h"
#include "run/StageControl.h"

#include "bench/allocation_counter.h"

namespace {

using Game = bench::HeadlessGame;

// Marks the end of the frame's physics (systems step in the order they were added, the physics world
// first), so that each frame's time splits into its physics and the rest.
struct PhysicsEndMark final : engine::SceneSystem {
    double at = 0;
    void Physics(engine::Scene&) override { at = bench::ThreadCpuMs(); }
};

// What a frame did, for the list of the frames that make the p99.
enum FrameKind {
    kContinueOffer,
    kRunEnd,
    kSpawn,
    kJoining,
    kRemoval,
    kTwoSteps,
    kPhysicsBound,
    kOther,
    kKinds
};
constexpr const char* kKindNames[kKinds] = {"continue_offer", "run_end",   "spawn",   "after_spawn",
                                            "removal",        "two_steps", "physics", "other"};

void Measure(benchmark::State& state, bool play) {
    bool offered = false, ended = false;  // ahead of the game, whose controller holds listeners on them
    Game game("trundlo-bench-game");
    for (int i = 0; i < 45 * 4; ++i) game.Frame(false);  // through the loading overlay to the title
    if (play) {
        while (!StageControl::_instance || StageControl::_instance->state != GameState::GAME)
            game.Frame(true);
    }
    auto& scene = game.session->scene();
    auto* mark = scene.AddSystem<PhysicsEndMark>();
    const auto* physicsWorld = scene.GetSystem<engine::PhysicsWorld>();
    bool spawned = false;  // the frame before spawned: its colliders join the physics in this one
    if (StageControl::_instance) {
        StageControl::_instance->onContinueOffered.AddListener([&offered] { offered = true; });
        StageControl::_instance->onRunEnded.AddListener([&ended] { ended = true; });
    }
    struct Timed {
        double ms, physicsMs;
        FrameKind kind;
    };
    const allocation_counter::Marks marks;
    std::int64_t frames = 0;
    std::vector<Timed> timed;
    timed.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const std::size_t objectsBefore = scene.objectCount();
        const std::uint64_t stepsBefore = physicsWorld ? physicsWorld->stepCount() : 0;
        offered = ended = false;
        const double t0 = bench::ThreadCpuMs();
        mark->at = t0;
        game.Frame(play);
        const double took = bench::ThreadCpuMs() - t0;
        const double physics = mark->at - t0;
        const std::size_t objects = scene.objectCount();
        const std::uint64_t steps = physicsWorld ? physicsWorld->stepCount() - stepsBefore : 0;
        const bool spawns = objects >= objectsBefore + 10;
        const FrameKind kind = offered                         ? kContinueOffer
                               : ended                         ? kRunEnd
                               : spawns                        ? kSpawn
                               : spawned                       ? kJoining
                               : objects + 10 <= objectsBefore ? kRemoval
                               : steps >= 2                    ? kTwoSteps
                               : physics * 2 > took            ? kPhysicsBound
                                                               : kOther;
        spawned = spawns;
        timed.push_back({took, physics, kind});
        ++frames;
    }
    allocation_counter::Report(state, marks, static_cast<double>(frames), "frame");
    std::sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) { return a.ms < b.ms; });
    const std::size_t at99 = timed.empty() ? 0 : std::min(timed.size() - 1, timed.size() * 99 / 100);
    const double p99 = timed.empty() ? 0 : timed[at99].ms;
    state.counters["p99_ms"] = p99;
    state.counters["p99_share_of_22.2ms"] = p99 / 22.2;
    state.counters["budget_share"] = benchmark::Counter(
        0.0222, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The frames from the p99 up, by kind, with their mean time and the physics part of it.
    int count[kKinds] = {};
    double sum[kKinds] = {}, physicsSum[kKinds] = {};
    for (std::size_t i = at99; i < timed.size(); ++i) {
        ++count[timed[i].kind];
        sum[timed[i].kind] += timed[i].ms;
        physicsSum[timed[i].kind] += timed[i].physicsMs;
    }
    std::fprintf(stderr, "== slowest 1%% of %s frames (from %.3f ms), by kind:\n", play ? "run" : "title",
                 p99);
    for (int k = 0; k < kKinds; ++k) {
        if (count[k] == 0) continue;
        std::fprintf(stderr, "   %-15s %4d frames, mean %.3f ms, physics %.3f ms\n", kKindNames[k], count[k],
                     sum[k] / count[k], physicsSum[k] / count[k]);
    }
}

void BM_TitleFrame(benchmark::State& state) {
    Measure(state, false);
}
void BM_BotRunFrame(benchmark::State& state) {
    Measure(state, true);
}
// Plays frames until each iteration has one that `counts` keeps (it is told what `before` saw just ahead of
// the frame); only kept frames add their thread CPU, allocations and call stacks. Sets the allocation
// counters and returns the kept frames' times, sorted.
template <class Before, class Counts>
std::vector<double> TimeChosenFrames(benchmark::State& state, Game& game, const char* what, Before before,
                                     Counts counts) {
    std::size_t ours = 0, physics = 0;
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        while (true) {
            const auto seen = before();
            const std::size_t stacksBefore = allocation_counter::g_stackCount.load();
            const allocation_counter::Marks m;
            const double t0 = bench::ThreadCpuMs();
            game.Frame(true);
            const double took = bench::ThreadCpuMs() - t0;
            if (!counts(seen)) {
                allocation_counter::g_stackCount = stacksBefore;  // only the kept frames' stacks
                continue;
            }
            ours += g_allocations.load() - m.ours;
            physics += g_physicsAllocations.load() - m.physics;
            ms.push_back(took);
            state.SetIterationTime(took / 1000.0);
            break;
        }
    }
    allocation_counter::PrintStacks(what);
    const double n = ms.empty() ? 1 : static_cast<double>(ms.size());
    state.counters["allocs_per_frame"] = static_cast<double>(ours) / n;
    state.counters["physics_allocs_per_frame"] = static_cast<double>(physics) / n;
    std::sort(ms.begin(), ms.end());
    return ms;
}

// Only the frames that spawn a rail (the slowest of a run), once a few hundred frames have filled the
// pools: a spawn is a frame after which the scene holds many more objects than before.
void BM_RunSpawnFrame(benchmark::State& state) {
    Game game("trundlo-bench-spawn");
    for (int i = 0; i < 45 * 4; ++i) game.Frame(false);
    while (!StageControl::_instance || StageControl::_instance->state != GameState::GAME) game.Frame(true);
    for (int i = 0; i < 45 * 20; ++i) game.Frame(true);
    constexpr std::size_t kSpawnGrowth = 10;  // a rail brings its track, slots and wagons
    auto objects = [&game] { return game.session->scene().objectCount(); };
    const std::vector<double> ms =
        TimeChosenFrames(state, game, "spawning frame", objects,
                         [&objects](std::size_t before) { return objects() >= before + kSpawnGrowth; });
    const double worst = ms.empty() ? 0 : ms.back();
    state.counters["worst_ms"] = worst;
    state.counters["worst_share_of_22.2ms"] = worst / 22.2;
}

// In-run frames once the bot has played one whole run (its death, the flush and a new start): every pool
// and table has met a run's busiest moments. Only frames that begin and end in play count.
// In-run frames once the bot has played `warmRuns` whole runs (each with its death, the flush and a new
// start), so that every pool and table has met that many runs' busiest moments. Only frames that begin
// and end in play count.
void MeasureRunFramesAfter(benchmark::State& state, int warmRuns, const char* folder, const char* what) {
    Game game(folder);
    auto inRun = [] { return StageControl::_instance && StageControl::_instance->state == GameState::GAME; };
    for (int i = 0; i < 45 * 4; ++i) game.Frame(false);
    for (int run = 0; run < warmRuns; ++run) {
        while (!inRun()) game.Frame(true);
        while (inRun()) game.Frame(true);
    }
    const std::vector<double> ms =
        TimeChosenFrames(state, game, what, inRun, [&inRun](bool was) { return was && inRun(); });
    const double p99 = ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["p99_ms"] = p99;
    state.counters["p99_share_of_22.2ms"] = p99 / 22.2;
}

void BM_SteadyRunFrame(benchmark::State& state) {
    MeasureRunFramesAfter(state, 1, "trundlo-bench-steady", "steady run frame");
}
// The same after eight runs: the pools keep what the busiest of the last eight runs had out.
void BM_SettledRunFrame(benchmark::State& state) {
    MeasureRunFramesAfter(state, 8, "trundlo-bench-settled", "settled run frame");
}

BENCHMARK(BM_TitleFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BotRunFrame)->Iterations(5400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunSpawnFrame)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteadyRunFrame)->Iterations(5400)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettledRunFrame)->Iterations(5400)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
