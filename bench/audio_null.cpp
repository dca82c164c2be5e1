// 10,000 one-shot sounds on the null device of a headless run, one a frame with the frame clock moving:
// the device's voices and its call record stay bounded (its size at the end is reported).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/null_audio_device.h"
#include "engine/core/core.h"

#include "bench/allocation_counter.h"

namespace {

void BM_TenThousandOneShots(benchmark::State& state) {
    const auto shot =
        std::make_shared<engine::AudioClip>("coin", std::vector<std::int16_t>(8820, 0), 44100, 1);
    std::size_t calls = 0;
    int playing = 0;
    for (auto _ : state) {
        engine::Time::Reset();
        engine::Scene scene;
        engine::NullAudioDevice device;
        for (int i = 0; i < 10000; ++i) {
            device.Play(shot, 0, 1, false);
            scene.Frame(1.0f / 45);
            device.Update();
        }
        calls = device.calls().size();
        playing = device.playingCount();
    }
    state.counters["recorded_calls_at_end"] = static_cast<double>(calls);
    state.counters["voices_playing_at_end"] = playing;
}
BENCHMARK(BM_TenThousandOneShots)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
