// Per-frame cost of the local advert network (called every frame with unscaled time): idle, with a load in
// flight, and with the overlay counting down; and the heap allocations of an idle frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/local_ad_network.h"

#include "bench/allocation_counter.h"

namespace {

constexpr double kFrame = 1.0 / 45;

void BM_UpdateIdle(benchmark::State& state) {
    engine::DispatchQueue queue;
    platform::LocalAdNetwork net({}, queue);
    auto banner = net.CreateBanner("banner", platform::AdSize::Banner(), platform::AdPosition::Bottom);
    banner->Load();
    banner->Show();
    for (int i = 0; i < 45; ++i) net.Update(kFrame);
    std::size_t before = g_allocations.load();
    for (auto _ : state) {
        net.Update(kFrame);
        benchmark::DoNotOptimize(net.VisibleBanner());
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UpdateIdle);

void BM_UpdateOverlayShowing(benchmark::State& state) {
    engine::DispatchQueue queue;
    platform::LocalAdNetwork net({.videoSeconds = 1e9}, queue);
    net.Rewarded().Load("unit");
    for (int i = 0; i < 45; ++i) net.Update(kFrame);
    queue.Drain();
    net.Rewarded().Show();
    for (auto _ : state) net.Update(kFrame);
}
BENCHMARK(BM_UpdateOverlayShowing);

}  // namespace

BENCHMARK_MAIN();
