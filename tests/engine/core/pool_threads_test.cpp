// The storage pools from several threads at once: a block is never handed to two holders, and every block
// taken goes back. Each thread stamps the blocks it holds and checks the stamp before giving them back, so
// a lock that let two takers or a taker and a giver in together shows as a foreign or torn stamp.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/physics/bullet_memory.h"

namespace {

struct Pool {
    const char* name;
    void* (*take)(std::size_t);
    void (*give)(void*, std::size_t);
};

const Pool kPools[] = {
    {"BlockPool", [](std::size_t n) { return engine::BlockPool::Take(n); },
     [](void* p, std::size_t n) { engine::BlockPool::Give(p, n); }},
    {"BulletMemory", [](std::size_t n) { return engine::BulletMemory::Take(n); },
     [](void* p, std::size_t) { engine::BulletMemory::Give(p); }},
};

constexpr std::size_t kSizes[] = {16, 48, 64, 200};

TEST(PoolThreads, BlocksAreNeverSharedBetweenThreadsThatTakeAndGiveAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 4000;
    constexpr std::size_t kHeld = 24;
    for (const Pool& pool : kPools) {
        SCOPED_TRACE(pool.name);
        std::atomic<int> torn{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&pool, &torn, t] {
                struct Held {
                    std::uint64_t* p;
                    std::size_t size;
                    std::uint64_t stamp;
                };
                std::vector<Held> held;
                held.reserve(kHeld);
                for (int round = 0; round < kRounds; ++round) {
                    const std::size_t size = kSizes[(round + t) % 4];
                    auto* p = static_cast<std::uint64_t*>(pool.take(size));
                    const std::uint64_t stamp = (std::uint64_t(t + 1) << 32) | std::uint32_t(round);
                    for (std::size_t w = 0; w < size / 8; ++w) p[w] = stamp;
                    held.push_back({p, size, stamp});
                    if (held.size() == kHeld || round + 1 == kRounds) {
                        for (const Held& h : held) {
                            for (std::size_t w = 0; w < h.size / 8; ++w) {
                                if (h.p[w] != h.stamp) {
                                    ++torn;
                                    break;
                                }
                            }
                            pool.give(h.p, h.size);
                        }
                        held.clear();
                    }
                }
            });
        }
        for (auto& th : threads) th.join();
        EXPECT_EQ(torn.load(), 0);
    }
}

}  // namespace
