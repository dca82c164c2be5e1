// The whole game in a window, as a player sees it: the title and a run played by the bot, drawn by the GL
// renderer into a 540 x 960 window (X11 when a display is set, e.g. under xvfb-run; else SDL's offscreen
// driver). Each measured frame is the window's pump, the game's frame with its render, the present and a
// glFinish, so the software rasteriser's work is inside it; frames are not paced, so the figure is the
// frame period the machine could hold. Reports the median and the 99th percentile as shares of the 22.2 ms
// budget of 45 frames per second.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/autoplay.h"
#include "app/session.h"
#include "bench/thread_clock.h"
#include "engine/core/core.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/input/input.h"
#include "engine/ui/headless_input.h"
#include "engine/window/sdl_window.h"
#include "run/StageControl.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 45.0;

double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0);
}

struct WindowGame {
    std::filesystem::path dir;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<app::Session> session;
    std::unique_ptr<engine::HeadlessInput> input;
    std::unique_ptr<app::Autoplay> bot;
    std::vector<app::LoggedInput> pending;
    double presentCpuMs = 0;
    double presentMs = 0;  // summed over frames: the swap and what the rasteriser still had to do
    double lastPresentMs = 0, lastMainCpuMs = 0;

    bool Open(std::string& why) {
        dir = std::filesystem::temp_directory_path() / "trundlo-bench-window";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::WindowOptions o;
        o.resizable = false;
        o.videoDriver = std::getenv("DISPLAY") ? "x11" : "offscreen";
        window = engine::Window::Open(o, &why);
        if (!window) return false;
        app::Options opts;
        opts.seed = 5;
        opts.dataDir = dir.string();
        engine::Log::SetStderr(false);
        session = app::Session::Create(opts, o.width, o.height, why,
                                       [](engine::Scene& s) { s.AddSystem<engine::GlRenderer>(); });
        if (!session) return false;
        input = std::make_unique<engine::HeadlessInput>(session->scene());
        bot = std::make_unique<app::Autoplay>(*session, *input);
        return true;
    }
    ~WindowGame() {
        session.reset();
        window.reset();
        std::filesystem::remove_all(dir);
    }
    void Frame(bool play) {
        const double cpu0 = bench::ThreadCpuMs();
        window->PumpEvents(session->scene());
        for (const auto& e : pending) {
            if (e.kind == "down") engine::Input::FeedPointerDown(e.id, {e.x, e.y});
            if (e.kind == "up") engine::Input::FeedPointerUp(e.id, {e.x, e.y});
        }
        pending.clear();
        session->Frame(1.0f / 45);
        const auto presenting = std::chrono::steady_clock::now();
        const double pc0 = bench::ThreadCpuMs();
        window->Present(session->scene());
        glFinish();
        presentCpuMs += bench::ThreadCpuMs() - pc0;
        lastPresentMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - presenting).count();
        presentMs += lastPresentMs;
        lastMainCpuMs = bench::ThreadCpuMs() - cpu0;
        if (play) bot->Decide(pending);
    }
};

// Which stretch of the game the measured frames are.
enum class Stretch { Title, Run, Offer };

void Measure(benchmark::State& state, Stretch stretch, bool passes = false, float fixedScale = 0) {
    const bool play = stretch == Stretch::Run;
    WindowGame game;
    std::string why;
    if (!game.Open(why)) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    for (int i = 0; i < 45 * 4; ++i) game.Frame(false);  // through the loading overlay to the title
    if (stretch != Stretch::Title) {
        while (!StageControl::_instance || StageControl::_instance->state != GameState::GAME)
            game.Frame(true);
    }
    if (stretch == Stretch::Offer) {
        // The bot plays to its first crash; the continue offer then counts down its four seconds over the
        // frozen run (the measured frames are well inside them), and nobody taps.
        while (StageControl::_instance->state == GameState::GAME) game.Frame(true);
        for (int i = 0; i < 20; ++i) game.Frame(false);  // the popup has slid in
    }
    auto* renderer = game.session->scene().GetSystem<engine::GlRenderer>();
    renderer->timePasses = passes;
    renderer->ForceWorldScale(fixedScale);
    double passMs[engine::kRenderPassCount] = {};
    double passCpuMs[engine::kRenderPassCount] = {};
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(state.max_iterations));
    // TRUNDLO_BENCH_FRAME_LOG=<file>: one line a measured frame, to see which frames make the tail and what
    // the scaler did around them: "frame ms main_cpu_ms present_ms scale draw_calls meshes process_cpu_ms
    // particles particles_culled canvas_vertices", then with the passes timed each pass's milliseconds and
    // then each pass's CPU time over all threads (steadier than its wall time on a shared machine).
    std::FILE* frameLog = nullptr;
    if (const char* path = std::getenv("TRUNDLO_BENCH_FRAME_LOG")) frameLog = std::fopen(path, "w");
    const double cpu0 = ProcessCpuMs();
    const double mainCpu0 = bench::ThreadCpuMs();
    game.presentMs = 0;
    game.presentCpuMs = 0;
    double lastCpu = cpu0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        game.Frame(play);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (frameLog) {
            const auto& s = renderer->stats();
            const double cpu = ProcessCpuMs();
            std::fprintf(frameLog, "%zu %.3f %.3f %.3f %.2f %d %d %.3f %d %d %d", ms.size(), ms.back(),
                         game.lastMainCpuMs, game.lastPresentMs, s.worldScale, s.drawCalls, s.meshes,
                         cpu - lastCpu, s.particles, s.particlesCulled, s.canvasVertices);
            // With the passes timed, each pass's milliseconds follow in their order, then their CPU times.
            for (int p = 0; passes && p < engine::kRenderPassCount; ++p)
                std::fprintf(frameLog, " %.3f", s.passMs[p]);
            for (int p = 0; passes && p < engine::kRenderPassCount; ++p)
                std::fprintf(frameLog, " %.3f", s.passCpuMs[p]);
            std::fputc('\n', frameLog);
            lastCpu = cpu;
        }
        for (int p = 0; p < engine::kRenderPassCount; ++p) {
            passMs[p] += renderer->stats().passMs[p];
            passCpuMs[p] += renderer->stats().passCpuMs[p];
        }
    }
    if (frameLog) std::fclose(frameLog);
    if (passes) {
        static const char* const kNames[engine::kRenderPassCount] = {
            "clear", "opaque", "sky", "overlay", "transparent", "compose", "ui"};
        for (int p = 0; p < engine::kRenderPassCount; ++p) {
            state.counters[std::string(kNames[p]) + "_ms"] = passMs[p] / static_cast<double>(ms.size());
            state.counters[std::string(kNames[p]) + "_cpu_ms"] =
                passCpuMs[p] / static_cast<double>(ms.size());
        }
        state.counters["draw_calls"] = renderer->stats().drawCalls;
        state.counters["meshes_drawn"] = renderer->stats().meshes;
        state.counters["meshes_culled"] = renderer->stats().culled;
    }
    state.counters["world_scale"] = renderer->stats().worldScale;
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    // The work of every thread (the rasteriser's too): steadier than wall time on a shared machine.
    state.counters["cpu_ms_per_frame"] = (ProcessCpuMs() - cpu0) / static_cast<double>(ms.size());
    // The game's own thread: the game, the draw calls' set-up and the driver's vertex work.
    state.counters["main_cpu_ms_per_frame"] =
        (bench::ThreadCpuMs() - mainCpu0) / static_cast<double>(ms.size());
    state.counters["present_ms"] = game.presentMs / static_cast<double>(ms.size());
    state.counters["present_cpu_ms"] = game.presentCpuMs / static_cast<double>(ms.size());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["median_share_of_22.2ms"] = median / kBudgetMs;
    state.counters["p99_share_of_22.2ms"] = p99 / kBudgetMs;
    state.counters["worst_ms"] = ms.back();
}

void BM_WindowTitle(benchmark::State& state) {
    Measure(state, Stretch::Title);
}
void BM_WindowBotRun(benchmark::State& state) {
    Measure(state, Stretch::Run);
}
// The world always at full scale: what the passes cost before dynamic resolution steps in.
void BM_WindowBotRunFullScale(benchmark::State& state) {
    Measure(state, Stretch::Run, false, 1);
}
// The same with the GL work finished after each pass: what each pass costs on its own.
void BM_WindowBotRunPasses(benchmark::State& state) {
    Measure(state, Stretch::Run, true, 1);
}
// ... and with the world at half scale, the lowest step.
void BM_WindowBotRunPassesHalf(benchmark::State& state) {
    Measure(state, Stretch::Run, true, 0.5f);
}
// The continue offer over the frozen run at full scale, passes timed: the UI pass at its busiest (the
// dimmer, the panel over its shadow, the ring, the buttons over the HUD; about three screens of pixels).
void BM_WindowContinueOffer(benchmark::State& state) {
    Measure(state, Stretch::Offer, true, 1);
}
BENCHMARK(BM_WindowTitle)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowBotRun)->Iterations(1800)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowBotRunFullScale)->Iterations(1800)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowBotRunPasses)->Iterations(900)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowBotRunPassesHalf)->Iterations(900)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowContinueOffer)->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
