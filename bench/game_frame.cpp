// The whole game headless, as the driver runs it: frames on the title and frames of a run played by the
// bot, with their cost and their heap allocations (spawned rails, wagons, coins and effects allocate by
// design; everything else in a frame should not).
#include <benchmark/benchmark.h>

#include "bench/headless_game.h"
#include "run/StageControl.h"

#include "bench/allocation_counter.h"

namespace {

using Game = bench::HeadlessGame;

void Measure(benchmark::State& state, bool play) {
    Game game("trundlo-bench-game");
    for (int i = 0; i < 45 * 4; ++i) game.Frame(false);  // through the loading overlay to the title
    if (play) {
        while (!StageControl::_instance || StageControl::_instance->state != GameState::GAME)
            game.Frame(true);
    }
    const std::size_t before = g_allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        game.Frame(play);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    state.counters["budget_share"] = benchmark::Counter(
        0.0222, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TitleFrame(benchmark::State& state) {
    Measure(state, false);
}
void BM_BotRunFrame(benchmark::State& state) {
    Measure(state, true);
}
BENCHMARK(BM_TitleFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BotRunFrame)->Iterations(5400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
