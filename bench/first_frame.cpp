// The first frame in a window. The text half in process (the font files mapped and the glyphs the title
// draws baked; the rest of printable ASCII is baked a little after each frame, not before the first), and
// the whole start: a process of the game started with a fresh data folder, timed from the moment it is
// started to the return of its first buffer swap (bench/probe/first_present.cpp, preloaded, ends it
// there). The start needs a display: run under `xvfb-run -a`. TRUNDLO_START_BINARIES names the games to
// start, separated by ':' (default: this build's); they take turns, so a baseline build measured beside
// this one meets the same moments of a shared machine.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/canvas_draw_list.h"
#include "engine/gfx/font.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/gfx/screen.h"
#include "engine/ui/ui.h"
#include "engine/window/sdl_window.h"

#include "bench/allocation_counter.h"
#include "bench/hidden_window.h"

extern char** environ;

namespace {

constexpr double kBudgetMs = 1000.0 / 45.0;
constexpr double kGoalMs = 100.0;

void BM_FontsAndTitleGlyphs(benchmark::State& state) {
    for (auto _ : state) {
        engine::FontLibrary fonts({"/usr/share/fonts"});
        std::vector<engine::GlyphQuad> quads;
        for (const char* line : {"TAP TO START", "BEST 0", "SHOP", "100%"})
            fonts.LayoutLine(line, 48, true, &quads);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["share_of_22.2ms"] = benchmark::Counter(
        0.0222, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FontsAndTitleGlyphs)->Unit(benchmark::kMillisecond)->Iterations(5);

// What start-up used to pay before the first frame: every printable ASCII glyph in both weights.
void BM_FontsAndEveryAsciiGlyph(benchmark::State& state) {
    std::string ascii;
    for (char ch = 32; ch < 127; ++ch) ascii.push_back(ch);
    for (auto _ : state) {
        engine::FontLibrary fonts({"/usr/share/fonts"});
        fonts.Prebake(ascii, false);
        fonts.Prebake(ascii, true);
    }
}
BENCHMARK(BM_FontsAndEveryAsciiGlyph)->Unit(benchmark::kMillisecond)->Iterations(3);

double NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// A frame of the loading overlay (a white background over the whole 540 x 960 target, the logo's rings and
// text) on SDL's offscreen GL, each pass finished before the next: the process's CPU (the rasteriser's
// threads too) over the frame and over its UI pass. Arg 1 clears to the background, 0 shades it as a quad.
void BM_LoadingOverlayFrame(benchmark::State& state) {
    auto window = bench::OpenHiddenWindow(state, "offscreen");
    if (!window) return;
    {
        engine::Scene scene;
        auto* renderer = scene.AddSystem<engine::GlRenderer>();
        scene.AddSystem<engine::UICanvas>();
        renderer->clearCanvasBackdrop = state.range(0) != 0;
        renderer->timePasses = true;
        renderer->overlay = [](engine::CanvasDrawList& list, engine::FontLibrary& fonts) {
            list.Box({{0, 0}, {1080, 1920}}, engine::Color(1, 1, 1, 1));
            list.Circle({540, 1060}, 280, engine::Color(1, 0.6f, 0.15f, 1));
            list.Circle({540, 1060}, 220, engine::Color(1, 1, 1, 1));
            list.Ring({540, 1100}, 110, 26, engine::Color(0.15f, 0.12f, 0.1f, 1));
            list.Text(fonts, "PEBBLE CART", {330, 890}, 58, engine::Color(0.15f, 0.12f, 0.1f, 1), true);
        };
        auto frame = [&] {
            window->PumpEvents(scene);
            scene.Frame(1.0f / 45);
        };
        for (int i = 0; i < 3; ++i) frame();  // programs built, glyphs baked
        double cpuMs = 0, uiCpuMs = 0;
        for (auto _ : state) {
            const std::clock_t c0 = std::clock();
            frame();
            cpuMs += 1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
            uiCpuMs += renderer->stats().passCpuMs[static_cast<int>(engine::RenderPass::Ui)];
        }
        const double n = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
        state.counters["process_cpu_ms"] = cpuMs / n;
        state.counters["process_cpu_of_22.2ms"] = cpuMs / n / kBudgetMs;
        state.counters["ui_pass_cpu_ms"] = uiCpuMs / n;
        state.counters["cleared"] = renderer->stats().canvasBackdropCleared ? 1 : 0;
    }
    window.reset();
    engine::Screen::Reset();
}
BENCHMARK(BM_LoadingOverlayFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

// One start: milliseconds to the first frame on screen, and the CPU the frame thread and the whole
// process had used by then.
struct Start {
    double ms = -1;
    double threadCpuMs = 0;
    double processCpuMs = 0;
};

// One start of a game binary, or ms negative with what the game said in why.
Start StartOnce(const std::string& binary, std::string& why) {
    std::error_code ec;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("trundlo-first-frame-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    int out[2];
    if (pipe(out) != 0) return {};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        if (kv.rfind("LD_PRELOAD=", 0) != 0 && kv.rfind("TRUNDLO_PROBE_T0_NS=", 0) != 0) env.push_back(kv);
    }
    env.push_back(std::string("LD_PRELOAD=") + TRUNDLO_PROBE);
    const std::string dataDir = dir.string();
    std::vector<std::string> args = {binary, "--data-dir", dataDir};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The clock starts last, just before the process does.
    env.push_back("TRUNDLO_PROBE_T0_NS=" + std::to_string(static_cast<long long>(NowNs())));
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string said;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    std::filesystem::remove_all(dir, ec);
    const std::size_t at = said.find("first-present ");
    if (spawned != 0 || at == std::string::npos) {
        why = spawned != 0 ? "cannot start " + binary : binary + ": " + said.substr(0, 400);
        return {};
    }
    Start start;
    start.ms = std::strtod(said.c_str() + at + 14, nullptr);
    auto after = [&](const char* key) {
        const std::size_t k = said.find(key, at);
        return k == std::string::npos ? 0.0 : std::strtod(said.c_str() + k + std::strlen(key), nullptr);
    };
    start.threadCpuMs = after("thread-cpu ");
    start.processCpuMs = after("process-cpu ");
    return start;
}

double Median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t.empty() ? 0 : t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
}

std::vector<std::string> StartBinaries() {
    std::vector<std::string> list;
    const char* named = std::getenv("TRUNDLO_START_BINARIES");
    std::string all = named && *named ? named : TRUNDLO_GAME;
    for (std::size_t from = 0; from <= all.size();) {
        const std::size_t to = std::min(all.find(':', from), all.size());
        if (to > from) list.push_back(all.substr(from, to - from));
        from = to + 1;
    }
    return list;
}

// Each iteration starts every binary once, in turn. Per binary (b0, b1, ... in the order named): the median
// and the worst milliseconds, the median as shares of the frame budget and of the 100 ms goal, and the
// median CPU milliseconds of the frame thread and of the process until the first frame.
void BM_StartToFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run -a");
        return;
    }
    const std::vector<std::string> binaries = StartBinaries();
    std::vector<std::vector<Start>> starts(binaries.size());
    for (auto _ : state) {
        for (std::size_t b = 0; b < binaries.size(); ++b) {
            std::string why;
            const Start start = StartOnce(binaries[b], why);
            if (start.ms < 0) {
                state.SkipWithError(why.c_str());
                return;
            }
            starts[b].push_back(start);
        }
    }
    std::string label;
    for (std::size_t b = 0; b < binaries.size(); ++b) {
        std::vector<double> wall, threadCpu, processCpu;
        for (const Start& s : starts[b]) {
            wall.push_back(s.ms);
            threadCpu.push_back(s.threadCpuMs);
            processCpu.push_back(s.processCpuMs);
        }
        const double median = Median(wall);
        const std::string key = "b" + std::to_string(b);
        state.counters[key + "_median_ms"] = median;
        state.counters[key + "_worst_ms"] = *std::max_element(wall.begin(), wall.end());
        state.counters[key + "_of_22.2ms"] = median / kBudgetMs;
        state.counters[key + "_of_100ms"] = median / kGoalMs;
        state.counters[key + "_frame_thread_cpu_ms"] = Median(threadCpu);
        state.counters[key + "_process_cpu_ms"] = Median(processCpu);
        label += (label.empty() ? "" : " ") + key + "=" + binaries[b];
    }
    state.SetLabel(label);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
