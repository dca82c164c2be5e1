// The shop cards' pictures: one skin drawn on the CPU, the thirteen placed on the page, and the painter's
// cost of a shop's worth of picture sprites once they are made (the per-frame part).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/font.h"
#include "engine/gfx/picture_atlas.h"
#include "engine/gfx/ui_painter.h"
#include "engine/ui/ui.h"
#include "scene/screens/skin_pictures.h"
#include "scene/templates/wagon_models.h"

#include "bench/allocation_counter.h"

namespace {

void BM_OneSkinPicture(benchmark::State& state) {
    int skin = 0;
    for (auto _ : state) {
        engine::Picture p =
            scene::ui::SkinPicture(skin, scene::ui::kSkinPictureWidth, scene::ui::kSkinPictureHeight);
        benchmark::DoNotOptimize(p.rgba.data());
        skin = (skin + 1) % scene::kSkinCount;
    }
    state.counters["share_of_22.2ms"] = benchmark::Counter(
        0.0222, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OneSkinPicture)->Unit(benchmark::kMillisecond);

// Placing the thirteen made pictures on a fresh page: the premultiplied copy and the kept mip levels brought
// up to date where each lands (what a picture adds to its frame besides drawing it and sending it).
void BM_PlaceThirteenPictures(benchmark::State& state) {
    std::vector<engine::Picture> made;
    for (int i = 0; i < scene::kSkinCount; ++i)
        made.push_back(
            scene::ui::SkinPicture(i, scene::ui::kSkinPictureWidth, scene::ui::kSkinPictureHeight));
    for (auto _ : state) {
        state.PauseTiming();
        auto atlas = std::make_unique<engine::PictureAtlas>();
        for (int i = 0; i < scene::kSkinCount; ++i)
            atlas->Promise(std::to_string(i), [&made, i] { return made[static_cast<std::size_t>(i)]; });
        state.ResumeTiming();
        for (int i = 0; i < scene::kSkinCount; ++i) benchmark::DoNotOptimize(atlas->Find(std::to_string(i)));
        state.PauseTiming();
        atlas.reset();
        state.ResumeTiming();
    }
    state.counters["share_of_22.2ms_each"] =
        benchmark::Counter(0.0222 * scene::kSkinCount,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlaceThirteenPictures)->Unit(benchmark::kMillisecond);

void BM_PaintThirteenPictures(benchmark::State& state) {
    engine::PictureAtlas::Main().Clear();
    scene::ui::PromiseSkinPictures();
    engine::PictureAtlas::Main().MakeQueued(60);
    engine::Scene scene;
    auto* canvas = scene.AddSystem<engine::UICanvas>();
    for (int i = 0; i < scene::kSkinCount; ++i) {
        auto* o = scene.CreateObject("card");
        auto* r = o->Add<engine::UIRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->anchoredPosition = {100.0f + 250 * (i % 4), 200.0f + 230 * (i / 4)};
        r->sizeDelta = {236, 132};
        o->Add<engine::UIImage>()->sprite = scene::ui::SkinPictureSprite(i);
    }
    engine::UIPainter painter(engine::FontLibrary::Shared());
    engine::CanvasDrawList list;
    scene.Frame(1.0f / 45);
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) {
        list.Clear();
        painter.Paint(scene, *canvas, list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
    engine::PictureAtlas::Main().Clear();
}
BENCHMARK(BM_PaintThirteenPictures)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
