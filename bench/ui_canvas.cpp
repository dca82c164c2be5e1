// UI canvas costs on a game-sized scene (about 200 UI elements beside 1,000 world objects): the renderer's
// draw-list walk, a frame with a tap on a button (raycasts and dispatch), and the heap allocations of each
// (counted with a replaced global operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

#include "bench/allocation_counter.h"

namespace {

// Overrides nothing, so the world objects add size to the tree without any behaviour code of their
// own.
class WorldThing : public engine::Behaviour {};
// Receives the tap as a plain pointer handler: the object carrying it has an image but no
// UIButton.
class Clicker : public engine::Behaviour {
public:
    int clicks = 0;
    void OnPointerUp(const engine::PointerEvent&) override { ++clicks; }
};

// Adds the UIRect before returning, so callers attach only what is drawn or clicked. The anchors
// keep their defaults, and the returned pointer is never deleted by a caller.
engine::SceneObject* Element(engine::SceneObject* parent, const std::string& name, engine::Vec2 pos,
                             engine::Vec2 size) {
    auto* o = parent->CreateChild(name);
    auto* r = o->Add<engine::UIRect>();
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
}

// 1,000 world objects (rails, wagons, debris stand-ins) and a HUD, a title and a shop list of 20 items
// with a button, a frame, two price labels and a marker each.
void BuildScene(engine::Scene& scene) {
    // 100 rails with 9 children each give 100 + 900 = 1,000 objects, none of them under Canvas.
    for (int i = 0; i < 100; ++i) {
        auto* rail = scene.CreateObject("rail");
        rail->Add<WorldThing>();
        for (int k = 0; k < 9; ++k) rail->CreateChild("wagon")->Add<WorldThing>();
    }
    auto* canvasRoot = scene.CreateObject("Canvas");
    auto* hud = Element(canvasRoot, "ingameUI", {0, 0}, {1080, 1920});
    Element(hud, "score", {0, 800}, {400, 100})->Add<engine::UIText>()->SetText("<b>123</b>");
    auto* gauge = Element(hud, "feverGauge", {0, 600}, {300, 40});
    gauge->Add<engine::UIImage>()->fillMethod = engine::FillMethod::Horizontal;
    auto* title = Element(canvasRoot, "maintitle", {0, 0}, {1080, 1920});
    for (int i = 0; i < 6; ++i) {
        // Centres run from -450 to -450 + 180 * 5 = 450; at 160 wide, neighbours stay 20 apart.
        auto* b = Element(title, "bottom" + std::to_string(i), {-450.0f + 180 * i, -800}, {160, 160});
        b->Add<engine::UIImage>();
        b->Add<engine::UIButton>();
    }
    auto* shop = Element(canvasRoot, "skinList", {0, -250}, {1000, 600});
    for (int i = 0; i < 20; ++i) {
        // Items are 160 wide but only 45 apart, so each overlaps its neighbours up to three places
        // away (3 * 45 = 135).
        auto* item = Element(shop, "item" + std::to_string(i), {-450.0f + 45 * i, 0}, {160, 400});
        item->Add<engine::UIImage>();
        auto* buy = Element(item, "buybutton", {0, -150}, {140, 60});
        buy->Add<engine::UIImage>();
        buy->Add<engine::UIButton>();
        Element(buy, "priceDark", {0, 0}, {140, 60})->Add<engine::UIText>()->SetText(1000);
        Element(buy, "priceBright", {0, 0}, {140, 60})->Add<engine::UIText>()->SetText(1000);
        Element(item, "selected", {0, 150}, {60, 60})->Add<engine::UIImage>();
        // As large as the item and added after the button, the frame is drawn but is no target for
        // the tap's raycasts.
        Element(item, "frame", {0, 0}, {160, 400})->Add<engine::UIImage>()->raycastTarget = false;
    }
    // BM_FrameWithTap finds its tap point by this name, so the two must change together.
    auto* start = Element(canvasRoot, "taptostart", {0, -300}, {600, 200});
    start->Add<engine::UIImage>();
    start->Add<Clicker>();
}

// The inverted rate is time / (0.0222 * iterations), the share of a 22.2 ms frame one iteration
// takes: 2.22 ms gives 0.1.
void Budget(benchmark::State& state) {
    state.counters["budget_share"] = benchmark::Counter(
        0.0222, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DrawListWalk(benchmark::State& state) {
    // The library may call this function several times while settling the iteration count, so
    // static state is reset and the scene rebuilt on each call.
    engine::Time::Reset();
    engine::Scene scene;
    auto* canvas = scene.AddSystem<engine::UICanvas>(540, 960);
    BuildScene(scene);
    std::vector<engine::UIDrawItem> items;
    // Fills the list once before the allocation count is read, so the vector's first growth is not
    // charged to the walks.
    canvas->CollectDrawList(scene, items);
    const std::size_t before = g_allocations.load();
    std::int64_t n = 0;
    for (auto _ : state) {
        canvas->CollectDrawList(scene, items);
        benchmark::DoNotOptimize(items.data());
        ++n;
    }
    state.counters["items"] = static_cast<double>(items.size());
    state.counters["allocs_per_walk"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(n);
    Budget(state);
}
BENCHMARK(BM_DrawListWalk)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTap(benchmark::State& state) {
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Scene scene;
    auto* canvas = scene.AddSystem<engine::UICanvas>(540, 960);
    BuildScene(scene);
    engine::HeadlessInput input(scene);
    const engine::Vec2 at = input.CenterOf("taptostart");
    // Ten frames with the same tap come first, leaving one-off allocations out of the per-frame
    // figure.
    for (int i = 0; i < 10; ++i) {
        engine::Input::BeginFrame();
        input.Tap(at);
        scene.Frame(1.0f / 45);
    }
    const std::size_t before = g_allocations.load();
    std::int64_t n = 0;
    for (auto _ : state) {
        // The order matches the warm-up: open the input frame, feed the tap, then run the scene
        // that responds to it.
        engine::Input::BeginFrame();
        input.Tap(at);
        scene.Frame(1.0f / 45);
        ++n;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(n);
    benchmark::DoNotOptimize(canvas);
    Budget(state);
}
BENCHMARK(BM_FrameWithTap)->Unit(benchmark::kMicrosecond);

// The same scene and frame step without a tap, so subtracting this from BM_FrameWithTap estimates
// what the tap adds.
void BM_IdleFrame(benchmark::State& state) {
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Scene scene;
    scene.AddSystem<engine::UICanvas>(540, 960);
    BuildScene(scene);
    for (int i = 0; i < 10; ++i) scene.Frame(1.0f / 45);
    const std::size_t before = g_allocations.load();
    std::int64_t n = 0;
    for (auto _ : state) {
        engine::Input::BeginFrame();
        scene.Frame(1.0f / 45);
        ++n;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(n);
    Budget(state);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
