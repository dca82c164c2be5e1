// The mixer a sound card plays: one frame's worth of sound (1/45 s at 44.1 kHz, stereo) with every voice busy
// and loud enough that the limiter works all the time, the game's worst case. It runs on the sound card's
// thread, not the frame's, but it shares the machine: the time is reported beside the 22.2 ms frame budget,
// with the allocations made while rendering (there must be none).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/mixer.h"

#include "bench/allocation_counter.h"

namespace {

void BM_MixOneFrameOfThirtyTwoLoudVoices(benchmark::State& state) {
    constexpr std::size_t kFrames = 44100 / 45;
    engine::Mixer mixer(44100, 2, 32);
    std::vector<std::int16_t> pcm(44100);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(30000 * std::sin(2 * std::numbers::pi * 97.0 * i / 44100));
    const auto clip = std::make_shared<engine::AudioClip>("loud", std::move(pcm), 44100, 1);
    for (int v = 0; v < 32; ++v) {
        mixer.Start(static_cast<engine::VoiceId>(v + 1), clip, static_cast<std::size_t>(v) * 1000, 1, true);
        mixer.SetPitch(static_cast<engine::VoiceId>(v + 1), 0.75f + 0.02f * v);
    }
    std::vector<std::int16_t> out(kFrames * 2);
    const std::size_t before = g_allocations.load();
    for (auto _ : state) {
        mixer.Render(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocations_while_rendering"] = static_cast<double>(g_allocations.load() - before);
    state.counters["limiter_gain"] = mixer.limiter().gain();
}
BENCHMARK(BM_MixOneFrameOfThirtyTwoLoudVoices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
