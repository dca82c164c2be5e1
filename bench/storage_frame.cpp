// What storage costs the frame thread, measured on a real data folder: a title frame in which a service
// event is logged, and the worst frames around the continue offer and the game over while the bot plays
// whole runs (the moments the game writes its scores, events and record).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include "bench/headless_game.h"
#include "platform/local_platform.h"
#include "run/StageControl.h"

#include "bench/allocation_counter.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 45;

// Warmed up through the loading overlay to the title.
struct Game : bench::HeadlessGame {
    explicit Game(const char* name) : HeadlessGame(name) {
        for (int i = 0; i < 45 * 4; ++i) Frame(false);
    }
};

// A title frame that also logs an analytics event, as the continue offer and the game over do.
void BM_FrameLoggingServiceEvent(benchmark::State& state) {
    Game game("trundlo-bench-storage-event");
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game.session->platform().analytics->LogEvent("Ads_Interstitial_OnGameover");
        game.Frame(false);
        worst = std::max(
            worst,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["worst_ms"] = worst;
    state.counters["worst_budget_share"] = worst / kBudgetMs;
}
BENCHMARK(BM_FrameLoggingServiceEvent)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Whole bot runs; the frames from the continue offer through the game over back to the title (where the
// game writes its score, events and now its record), against every other frame.
void BM_WorstFrameAtGameOver(benchmark::State& state) {
    for (auto _ : state) {
        Game game("trundlo-bench-storage-gameover");
        double worstNear = 0, worstElsewhere = 0;
        int gameOvers = 0, after = 0;
        while (gameOvers < 5) {
            StageControl* stage = StageControl::_instance;
            const bool wasOver = stage && stage->isGameover;
            const auto start = std::chrono::steady_clock::now();
            game.Frame(true);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            stage = StageControl::_instance;
            const bool ending = stage && (stage->isCheckingGameover || stage->isGameover);
            if (stage && !wasOver && stage->isGameover) ++gameOvers;
            if (ending) after = 10;  // and the first frames back on the title
            if (ending || after > 0) {
                if (!ending) --after;
                worstNear = std::max(worstNear, ms);
            } else {
                worstElsewhere = std::max(worstElsewhere, ms);
            }
        }
        state.counters["worst_gameover_ms"] = worstNear;
        state.counters["worst_gameover_budget_share"] = worstNear / kBudgetMs;
        state.counters["worst_other_ms"] = worstElsewhere;
    }
}
BENCHMARK(BM_WorstFrameAtGameOver)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
