// The worker pool: every index of a range runs exactly once whatever the pool's size, chunk bounds and sums
// do not depend on the number of workers, and calls made from inside a chunk or from another thread while
// the pool is busy still cover their own range.
#include "engine/physics/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using engine::WorkerPool;

struct Range {
    int begin, end, grain;
};

// Empty and reversed ranges, one chunk, an uneven last chunk, a grain above the length, many small chunks.
const Range kRanges[] = {{0, 0, 4},    {5, 3, 1},      {0, 1, 1},    {0, 7, 3},
                         {10, 15, 64}, {-20, 1000, 1}, {3, 4099, 17}};

class WorkerPoolSizes : public ::testing::TestWithParam<int> {};

TEST_P(WorkerPoolSizes, EveryIndexRunsOnceInChunksOfTheGrain) {
    WorkerPool pool(GetParam());
    for (const Range& r : kRanges) {
        const int n = r.end > r.begin ? r.end - r.begin : 0;
        std::vector<std::atomic<int>> hits(static_cast<std::size_t>(n));
        std::atomic<int> badChunks{0};
        pool.ParallelFor(r.begin, r.end, r.grain, [&](int b, int e) {
            // A chunk starts on a multiple of the grain from the range's start and is whole unless last.
            if ((b - r.begin) % r.grain != 0 || e <= b || (e - b != r.grain && e != r.end)) ++badChunks;
            for (int i = b; i < e; ++i) ++hits[static_cast<std::size_t>(i - r.begin)];
        });
        EXPECT_EQ(badChunks.load(), 0) << r.begin << ".." << r.end;
        for (int i = 0; i < n; ++i) ASSERT_EQ(hits[static_cast<std::size_t>(i)].load(), 1) << r.begin + i;
    }
}

TEST_P(WorkerPoolSizes, SumsAreTheSameBitsWhateverRanWhere) {
    WorkerPool pool(GetParam());
    WorkerPool alone(0);
    // Terms of very different sizes: added in another order the total would differ in its last bits.
    auto term = [](int i) { return (i % 7 == 0 ? 1e8 : 1.0) / (1.0 + i); };
    auto chunkSum = [&](int b, int e) {
        double s = 0;
        for (int i = b; i < e; ++i) s += term(i);
        return s;
    };
    for (const Range& r : kRanges) {
        const double expected = alone.ParallelSum(r.begin, r.end, r.grain, chunkSum);
        for (int round = 0; round < 20; ++round)
            ASSERT_EQ(pool.ParallelSum(r.begin, r.end, r.grain, chunkSum), expected)
                << r.begin << ".." << r.end;
    }
    EXPECT_EQ(pool.ParallelSum(4, 4, 1, chunkSum), 0.0);
    // More chunks than the pool's table holds: the grain grows, and still every index counts once.
    const double count = pool.ParallelSum(0, 100000, 1, [](int b, int e) { return double(e - b); });
    EXPECT_EQ(count, 100000.0);
}

TEST_P(WorkerPoolSizes, CallsFromInsideAChunkRunTheirWholeRange) {
    WorkerPool pool(GetParam());
    constexpr int kOuter = 40, kInner = 50;
    std::vector<std::atomic<int>> hits(kOuter * kInner);
    pool.ParallelFor(0, kOuter, 1, [&](int b, int e) {
        for (int o = b; o < e; ++o) {
            const int slot = WorkerPool::Slot();
            pool.ParallelFor(0, kInner, 7, [&](int ib, int ie) {
                // The nested range stays on the thread that asked for it.
                EXPECT_EQ(WorkerPool::Slot(), slot);
                for (int i = ib; i < ie; ++i) ++hits[static_cast<std::size_t>(o * kInner + i)];
            });
        }
    });
    for (auto& h : hits) ASSERT_EQ(h.load(), 1);
}

TEST_P(WorkerPoolSizes, TwoThreadsCallingAtOnceEachGetTheirRange) {
    WorkerPool pool(GetParam());
    constexpr int kCalls = 200, kLength = 300;
    std::atomic<std::int64_t> totals[2] = {0, 0};
    auto caller = [&](int who) {
        for (int c = 0; c < kCalls; ++c)
            pool.ParallelFor(0, kLength, 8, [&](int b, int e) {
                for (int i = b; i < e; ++i) totals[who] += i;
            });
    };
    std::thread other(caller, 1);
    caller(0);
    other.join();
    const std::int64_t perCall = std::int64_t{kLength} * (kLength - 1) / 2;
    EXPECT_EQ(totals[0].load(), kCalls * perCall);
    EXPECT_EQ(totals[1].load(), kCalls * perCall);
}

TEST_P(WorkerPoolSizes, SlotsNameTheCallerAndEachWorker) {
    WorkerPool pool(GetParam());
    std::vector<std::atomic<int>> seen(static_cast<std::size_t>(pool.slots()));
    std::atomic<int> outOfRange{0};
    for (int round = 0; round < 50; ++round)
        pool.ParallelFor(0, 64, 1, [&](int, int) {
            const int s = WorkerPool::Slot();
            if (s < 0 || s >= pool.slots())
                ++outOfRange;
            else
                ++seen[static_cast<std::size_t>(s)];
        });
    EXPECT_EQ(outOfRange.load(), 0);
    EXPECT_EQ(WorkerPool::Slot(), 0);
}

INSTANTIATE_TEST_SUITE_P(Workers, WorkerPoolSizes, ::testing::Values(0, 1, 3, 8));

TEST(WorkerPool, AJobIsWholeWhenTheCallReturnsSoThePoolCanGoAtOnce) {
    // Each round makes a pool, gives it slow chunks and destroys it as soon as the call returns: every chunk
    // has finished by then, and the workers' exit does not wait on work of its own.
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> done{0};
        {
            WorkerPool pool(4);
            pool.ParallelFor(0, 16, 1, [&](int, int) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                ++done;
            });
            EXPECT_EQ(done.load(), 16);
        }
        EXPECT_EQ(done.load(), 16);
    }
}

TEST(WorkerPool, TheSettingGivesACountTheMachinesChoiceOrNone) {
    struct Case {
        const char* setting;
        unsigned cores;
        int workers;
    };
    const Case cases[] = {
        {nullptr, 15, 0}, {"", 15, 0},    {"x", 15, 0},     {"-1", 15, 0},  {"2x", 15, 0},
        {"0", 15, 0},     {"4", 2, 4},    {"1000", 15, 64}, {"auto", 0, 0}, {"auto", 1, 0},
        {"auto", 2, 0},   {"auto", 3, 1}, {"auto", 4, 2},   {"auto", 5, 3}, {"auto", 64, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkerPool::WorkersFrom(c.setting, c.cores), c.workers)
            << (c.setting ? c.setting : "(unset)") << " on " << c.cores;
}

}  // namespace
