// The whole game headless, as the driver runs it: frames on the title and frames of a run played by the
// bot, with their cost and their heap allocations (spawned rails, wagons, coins and effects allocate by
// design; everything else in a frame should not).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/autoplay.h"
#include "app/headless_driver.h"
#include "app/session.h"
#include "engine/core/core.h"
#include "engine/input/headless_input.h"
#include "engine/input/input.h"
#include "run/StageControl.h"

#include "bench/allocation_counter.h"

namespace {

struct Game {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "trundlo-bench-game";
    std::unique_ptr<app::Session> session;
    std::unique_ptr<engine::HeadlessInput> input;
    std::unique_ptr<app::Autoplay> bot;
    std::vector<app::LoggedInput> pending;

    Game() {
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

void Measure(benchmark::State& state, bool play) {
    Game game;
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
        const auto t0 = std::chrono::steady_clock::now();
        game.Frame(play);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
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
