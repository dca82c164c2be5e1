// What storage costs the frame thread, measured on a real data folder: a title frame in which a service
// event is logged, and the worst frames around the continue offer and the game over while the bot plays
// whole runs (the moments the game writes its scores, events and record).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/autoplay.h"
#include "app/session.h"
#include "engine/core/core.h"
#include "engine/input/headless_input.h"
#include "engine/input/input.h"
#include "platform/local_platform.h"
#include "run/StageControl.h"

#include "bench/allocation_counter.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 45;

struct Game {
    std::filesystem::path dir;
    std::unique_ptr<app::Session> session;
    std::unique_ptr<engine::HeadlessInput> input;
    std::unique_ptr<app::Autoplay> bot;
    std::vector<app::LoggedInput> pending;

    explicit Game(const char* name) : dir(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        app::Options o;
        o.headless = true;
        o.seed = 5;
        o.dataDir = dir.string();
        std::string error;
        engine::Log::SetStderr(false);
        session = app::Session::Create(o, 540, 960, error);
        input = std::make_unique<engine::HeadlessInput>(session->scene());
        bot = std::make_unique<app::Autoplay>(*session, *input);
        for (int i = 0; i < 45 * 4; ++i) Frame(false);  // through the loading overlay to the title
    }
    ~Game() {
        session.reset();
        std::filesystem::remove_all(dir);
    }
    void Frame(bool play) {
        engine::Input::BeginFrame();
        for (const auto& e : pending) {
            if (e.kind == "down") engine::Input::FeedPointerDown(e.id, {e.x, e.y});
            if (e.kind == "up") engine::Input::FeedPointerUp(e.id, {e.x, e.y});
        }
        pending.clear();
        session->Frame(1.0f / 45);
        if (play) bot->Decide(pending);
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
