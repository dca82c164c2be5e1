// The whole game headless, as the driver runs it: frames on the title and frames of a run played by the
// bot, with their cost and their heap allocations (spawned rails, wagons, coins and effects allocate by
// design; everything else in a frame should not).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/headless_game.h"
#include "bench/thread_clock.h"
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
    const allocation_counter::Marks marks;
    std::int64_t frames = 0;
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const double t0 = bench::ThreadCpuMs();
        game.Frame(play);
        ms.push_back(bench::ThreadCpuMs() - t0);
        ++frames;
    }
    allocation_counter::Report(state, marks, static_cast<double>(frames), "frame");
    std::sort(ms.begin(), ms.end());
    const double p99 = ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["p99_ms"] = p99;
    state.counters["p99_share_of_22.2ms"] = p99 / 22.2;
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
