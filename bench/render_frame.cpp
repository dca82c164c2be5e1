// Frame cost of the GL renderer on a busy scene: 400 boxes, 200 live particles and a full HUD, drawn into
// a 540 x 960 window (X11 when a display is set, e.g. under xvfb-run; else SDL's offscreen driver), with
// glFinish so the software rasteriser's work is inside the measured frame. Reports the median and the
// 99th percentile frame time as shares of the 22.2 ms budget of 45 frames per second.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/ui/ui.h"
#include "engine/window/sdl_window.h"

#include "bench/allocation_counter.h"
#include "bench/hidden_window.h"

// Heap allocations by our code in a steady frame (the GL driver allocates with malloc, not counted).

namespace {

// Builds one crowded scene, warms it up for ten frames, then times whole frames from event pumping
// to presenting. Each sample is wall time and goes into a vector that is sorted afterwards for the
// median and 99th percentile. Allocations are counted as one difference across the whole measured
// loop. The window has to outlive the scene, whose renderer draws into it.
constexpr double kBudgetMs = 1000.0 / 45.0;

// With both anchors and the pivot at (0, 0), min becomes the rectangle's lower left corner and max
// - min its full size: the pause button from (950, 1770) to (1050, 1870) gets a size of 100 by
// 100. Coordinates follow a 1080 by 1920 layout, twice the window's size, and max must not be
// below min.
engine::SceneObject* Ui(engine::Scene& s, const char* name, engine::Vec2 min, engine::Vec2 max) {
    auto* o = s.CreateObject(name);
    auto* r = o->Add<engine::UIRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0, 0};
    r->anchoredPosition = min;
    r->sizeDelta = max - min;
    return o;
}

engine::UIText* Label(engine::Scene& s, const char* name, engine::Vec2 min, engine::Vec2 max,
                      const char* text, float size,
                      engine::TextAlignment a = engine::TextAlignment::MiddleCenter) {
    auto* t = Ui(s, name, min, max)->Add<engine::UIText>();
    t->SetText(text);
    t->fontSize = size;
    t->alignment = a;
    t->bold = true;
    return t;
}

void BuildScene(engine::Scene& scene) {
    auto& world = engine::RenderWorld::Of(scene);
    // The boxes run through the whole fog range: the nearest row is 7 units ahead of the camera
    // along z and the last, at z = 57, is 64 ahead, past the end of the fog.
    world.settings.fogStart = 25;
    world.settings.fogEnd = 60;
    auto* cam = scene.CreateObject("Main Camera");
    cam->node().SetPosition({0, 5, -7});
    cam->node().SetEulerAngles({22, 0, 0});
    cam->Add<engine::Camera>()->fieldOfView = 65;

    auto ground = engine::Material::Create("ground", {0.55f, 0.42f, 0.3f}, engine::Blending::Opaque,
                                           engine::TexturePattern::Noise);
    auto* plane = scene.CreateObject("Plane");
    plane->node().SetPosition({0, -0.5f, 30});
    plane->node().SetLocalScale({40, 1, 90});
    auto* pr = plane->Add<engine::MeshRenderer>();
    pr->mesh = engine::Meshes::Box();
    pr->SetMaterial(ground);

    const engine::Color palette[4] = {
        {0.85f, 0.25f, 0.2f}, {0.2f, 0.55f, 0.85f}, {0.95f, 0.75f, 0.2f}, {0.3f, 0.7f, 0.35f}};
    std::vector<std::shared_ptr<engine::Material>> mats;
    // The boxes share these four materials, 100 boxes to each, instead of owning one apiece.
    for (const auto& c : palette) mats.push_back(engine::Material::Create("wagon", c));
    auto shimmer = engine::Material::Create("shimmer", {1, 1, 1, 0.6f}, engine::Blending::Alpha,
                                            engine::TexturePattern::Stripes);
    for (int i = 0; i < 400; ++i) {
        auto* box = scene.CreateObject("BaseEnemy");
        // Twenty columns by twenty rows: i = 45 is column 5, row 2, at x = -7.2 and z = 6, and the
        // columns are centred, from -15.2 to 15.2. The row must be divided as an integer before
        // the cast, or the boxes would drift in z along a row.
        box->node().SetPosition(
            {static_cast<float>(i % 20) * 1.6f - 15.2f, 0.5f, static_cast<float>(i / 20) * 3.0f});
        box->node().SetLocalScale({1.2f, 1, 1.8f});
        auto* mr = box->Add<engine::MeshRenderer>();
        mr->mesh = engine::Meshes::Box();
        mr->materials = {mats[static_cast<std::size_t>(i % 4)]};
        // Forty boxes carry a second, alpha-blended material, so the frame mixes blended and
        // opaque drawing.
        if (i % 10 == 0) mr->materials.push_back(shimmer);
    }
    auto* fx = scene.CreateObject("boostpps");
    fx->node().SetPosition({0, 1, 2});
    fx->node().SetEulerAngles({-90, 0, 0});
    auto* em = fx->Add<engine::ParticleEmitter>();
    em->playOnAwake = false;
    // No steady emission: a single burst fills the emitter to its limit of 200. With a lifetime of
    // a million seconds and the roughly 7 seconds of scene time simulated here, no particle
    // expires, so the load stays the same from frame to frame.
    em->emissionRate = 0;
    em->burstCount = 200;
    em->maxParticles = 200;
    em->startLifetime = {1e6f, 1e6f};
    em->startSpeed = {0.0f, 0.0f};
    em->shapeRadius = 3;
    em->startColor = {1, 0.6f, 0.2f, 0.6f};
    // Started by hand once the fields are set, so the burst uses these values.
    em->Play();

    // The HUD: score, best, coins, fever gauge, pause, and a bottom hint.
    auto* top = Ui(scene, "topBar", {0, 1700}, {1080, 1920});
    top->Add<engine::UIImage>()->sprite = "gradient";
    top->Get<engine::UIImage>()->color = {0, 0, 0, 0.35f};
    Label(scene, "score", {340, 1700}, {740, 1860}, "1234", 120);
    Label(scene, "best", {340, 1620}, {740, 1700}, "BEST 5678", 48);
    Ui(scene, "coinIcon", {40, 1780}, {130, 1870})->Add<engine::UIImage>()->sprite = "icon/coin";
    Label(scene, "coins", {145, 1780}, {400, 1870}, "987", 64, engine::TextAlignment::MiddleLeft);
    auto* pause = Ui(scene, "pause", {950, 1770}, {1050, 1870});
    pause->Add<engine::UIImage>()->sprite = "icon/pause";
    auto* gaugeBack = Ui(scene, "feverBack", {290, 1500}, {790, 1560});
    gaugeBack->Add<engine::UIImage>()->sprite = "pill";
    gaugeBack->Get<engine::UIImage>()->color = {0, 0, 0, 0.4f};
    auto* gauge = Ui(scene, "fever", {300, 1508}, {780, 1552})->Add<engine::UIImage>();
    gauge->sprite = "pill";
    gauge->color = {1, 0.55f, 0.1f};
    gauge->fillMethod = engine::FillMethod::Horizontal;
    // The gauge is 480 units wide, so 0.6 fills 288 of them.
    gauge->SetFillAmount(0.6f);
    Label(scene, "hint", {0, 80}, {1080, 200}, "HOLD TO BRAKE", 56);
    auto* sound = Ui(scene, "sound", {40, 40}, {150, 150});
    sound->Add<engine::UIImage>()->sprite = "icon/sound_on";
    auto* vibe = Ui(scene, "vibe", {170, 40}, {280, 150});
    vibe->Add<engine::UIImage>()->sprite = "icon/vibration_on";
}

void BM_RenderBusyFrame(benchmark::State& state) {
    engine::Time::Reset();
    // Without a window there is nothing to draw into, so the function returns before any scene or
    // GL work.
    auto window = bench::OpenHiddenWindow(state, std::getenv("DISPLAY") ? "x11" : "offscreen");
    if (!window) return;
    {
        // The inner block destroys the scene and its renderer before window.reset(), so whatever
        // the renderer releases on the way out still has its window.
        engine::Scene scene;
        // Owned by the scene; the pointer is good only inside this block, which is why the stats
        // are read before it closes.
        auto* renderer = scene.AddSystem<engine::GlRenderer>();
        scene.AddSystem<engine::UICanvas>();
        BuildScene(scene);
        for (int i = 0; i < 10; ++i) {  // warm up: meshes uploaded, glyphs baked
            window->PumpEvents(scene);
            scene.Frame(1.0f / 45);
            window->Present(scene);
        }
        std::vector<double> ms;
        // Room for far more than the 300 samples, so push_back does not reallocate and add to the
        // allocations being counted.
        ms.reserve(4096);
        const std::size_t allocsBefore = g_allocations.load();
        for (auto _ : state) {
            // Wall time rather than thread CPU time, so the frame includes waiting for drawing
            // done on other threads.
            const auto t0 = std::chrono::steady_clock::now();
            window->PumpEvents(scene);
            scene.Frame(1.0f / 45);
            glFinish();
            window->Present(scene);
            const auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        // Taken before the screenshot and the sort, so neither adds to it. As a total over the
        // loop it can give a fraction per frame: 3 allocations in 300 frames show as 0.01.
        const double allocs = static_cast<double>(g_allocations.load() - allocsBefore);
        if (const char* shot = std::getenv("TRUNDLO_BENCH_SCREENSHOT")) {
            // The request is made before one extra, unmeasured frame, which leaves the timings
            // untouched.
            window->RequestScreenshot(shot);
            window->PumpEvents(scene);
            scene.Frame(1.0f / 45);
            window->Present(scene);
        }
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        // For 300 samples the index is 300 * 99 / 100 = 297, leaving two slower frames above it;
        // the median is sample 150. Both need at least one sample, since size() - 1 would wrap
        // around on an empty vector.
        const double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        state.counters["median_ms"] = median;
        state.counters["p99_ms"] = p99;
        state.counters["median_budget_share"] = median / kBudgetMs;
        state.counters["p99_budget_share"] = p99 / kBudgetMs;
        state.counters["allocs_per_frame"] = allocs / static_cast<double>(ms.size());
        state.counters["draw_calls"] = renderer->stats().drawCalls;
        state.counters["particles"] = renderer->stats().particles;
    }
    window.reset();
}
// The count is fixed because the percentile rests on it: with under 100 samples or so, the 99th
// would simply be the slowest frame.
BENCHMARK(BM_RenderBusyFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
