// The text half of the first frame in a window: the font files read and the glyphs the title draws baked
// (the rest of printable ASCII is baked a little after each frame, not before the first).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/gfx/font.h"

#include "bench/allocation_counter.h"

namespace {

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

}  // namespace

BENCHMARK_MAIN();
