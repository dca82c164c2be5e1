// Bullet's storage: blocks come back per size, big ones and a flood beyond the cap go to the heap, and a
// scene that keeps spawning and clearing the same pieces (wagons on a rail, a wreck's debris) stops asking
// the heap for anything once it has been through it once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/physics/bullet_memory.h"

#include "engine/core/recent_peaks.h"
#include "engine/physics/bullet_world.h"
#include "physics_fixture.h"

namespace {

using engine::BulletMemory;

std::atomic<int> g_heapTakes{0};
void* CountingTake(std::size_t n) {
    ++g_heapTakes;
    return std::malloc(n);
}

TEST(BulletMemory, KeepsBlocksPerSizeAndHandsBigOnesBack) {
    struct Case {
        std::size_t size;
        std::size_t sameClassAs;  // a size that must get the freed block back, 0 for blocks never kept
    } cases[] = {
        {1, 16},
        {16, 1},
        {17, 32},
        {1000, 993},
        {1025, 2048},
        {3000, 4096},
        {BulletMemory::kLargestKept, 40000},
        {BulletMemory::kLargestKept + 1, 0},
    };
    for (const auto& c : cases) {
        void* block = BulletMemory::Take(c.size);
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << c.size;
        static_cast<char*>(block)[c.size - 1] = 1;  // the whole size is usable
        const std::size_t before = BulletMemory::KeptCount();
        BulletMemory::Give(block);
        if (c.sameClassAs == 0) {
            EXPECT_EQ(BulletMemory::KeptCount(), before) << c.size;
            continue;
        }
        EXPECT_EQ(BulletMemory::KeptCount(), before + 1) << c.size;
        void* again = BulletMemory::Take(c.sameClassAs);
        EXPECT_EQ(again, block) << c.size;
        BulletMemory::Give(again);
    }
}

TEST(BulletMemory, AFloodOfFreedBlocksIsNotAllKept) {
    constexpr std::size_t kSize = 8192;
    const std::size_t cap = BulletMemory::kMostKeptBytesPerSize / kSize;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < cap + 20; ++i) blocks.push_back(BulletMemory::Take(kSize));
    const std::size_t before = BulletMemory::KeptCount();
    const std::size_t bytesBefore = BulletMemory::KeptBytes();
    for (void* b : blocks) BulletMemory::Give(b);
    // Taking them emptied the list of that size; giving back keeps only up to the cap.
    EXPECT_EQ(BulletMemory::KeptCount() - before, cap);
    EXPECT_EQ(BulletMemory::KeptBytes() - bytesBefore, cap * kSize);
}

TEST(BulletMemory, ATrimKeepsWhatTheBusiestOfTheLastFewRunsHadOut) {
    constexpr std::size_t kSize = 20000;
    constexpr std::size_t kRuns = engine::RecentPeaks::kPeriods;
    auto takeAndGive = [](std::size_t n) {
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < n; ++i) blocks.push_back(BulletMemory::Take(kSize));
        for (void* b : blocks) BulletMemory::Give(b);
    };
    for (std::size_t i = 0; i <= kRuns; ++i) BulletMemory::Trim();
    ASSERT_EQ(BulletMemory::KeptCount(), 0u);
    // Each run's busiest moment, and the free blocks kept after its trim: the most of the last kRuns.
    static_assert(kRuns == 8, "the table is written for a window of eight runs");
    struct Run {
        std::size_t busiest, kept;
    } runs[] = {{8, 8}, {2, 8}, {0, 8}, {5, 8}, {0, 8}, {0, 8}, {0, 8},
                {0, 8}, {0, 5}, {0, 5}, {0, 5}, {0, 0}, {0, 0}};
    for (const Run& r : runs) {
        takeAndGive(r.busiest);
        BulletMemory::Trim();
        EXPECT_EQ(BulletMemory::KeptCount(), r.kept) << "after a run with " << r.busiest;
    }
    EXPECT_EQ(BulletMemory::KeptBytes(), 0u);
}

TEST(BulletMemory, ATrimHandsBackTheHighestBlocksAndKeepsTheLowestForTheNextTakes) {
    constexpr std::size_t kSize = 20000;
    constexpr std::size_t kRuns = engine::RecentPeaks::kPeriods;
    for (std::size_t i = 0; i <= kRuns; ++i) BulletMemory::Trim();
    ASSERT_EQ(BulletMemory::KeptCount(), 0u);
    // Enough blocks, freed out of order, for the free list's sort to merge runs of 1, 2, 4 and 8.
    std::vector<void*> blocks;
    for (int i = 0; i < 11; ++i) blocks.push_back(BulletMemory::Take(kSize));
    std::vector<void*> byAddress = blocks;
    std::sort(byAddress.begin(), byAddress.end(), std::less<void*>());
    for (std::size_t i : {4, 10, 0, 8, 2, 6, 1, 9, 7, 3, 5}) BulletMemory::Give(blocks[i]);
    BulletMemory::Trim();
    ASSERT_EQ(BulletMemory::KeptCount(), 11u);
    for (int i = 0; i < 5; ++i) blocks[i] = BulletMemory::Take(kSize);
    for (int i = 0; i < 5; ++i) BulletMemory::Give(blocks[i]);
    for (std::size_t i = 0; i < 2 * kRuns && BulletMemory::KeptCount() > 5; ++i) BulletMemory::Trim();
    ASSERT_EQ(BulletMemory::KeptCount(), 5u);
    EXPECT_EQ(BulletMemory::KeptBytes(), 5 * 32768u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(BulletMemory::Take(kSize), byAddress[i]) << i;
    for (int i = 0; i < 5; ++i) BulletMemory::Give(byAddress[i]);
}

class BulletStorage : public physics_test::PhysicsTest {
protected:
    // A rail's worth of kinematic wagon pieces under one parent, and a wreck's dynamic debris falling on
    // the ground, all gone again after half a second.
    void SpawnAndClear() {
        auto* rail = scene->CreateObject("Rail");
        for (int i = 0; i < 6; ++i) {
            auto* piece = rail->CreateChild("BaseEnemy");
            piece->node().SetLocalPosition({static_cast<float>(i) * 1.5f, 0.5f, 3});
            piece->Add<engine::BoxCollider>();
        }
        std::vector<engine::SceneObject*> debris;
        for (int i = 0; i < 12; ++i)
            debris.push_back(Box("piece", {static_cast<float>(i % 4) - 1.5f, 1.0f + 0.6f * (i / 4), 0},
                                 {0.5f, 0.5f, 0.5f}, true));
        for (int f = 0; f < 25; ++f) {
            rail->node().SetPosition(rail->node().position() + engine::Vec3(0, 0, -0.1f));
            Frames(1);
        }
        engine::Destroy(rail);
        for (auto* d : debris) engine::Destroy(d);
        Frames(2);
    }
};

TEST_F(BulletStorage, RespawningTheSamePiecesAsksTheHeapForNothing) {
    engine::BulletWorld::UseAllocator(&CountingTake, &std::free);
    Ground();
    SpawnAndClear();  // the first time fills the lists
    SpawnAndClear();
    const int before = g_heapTakes.load();
    for (int round = 0; round < 3; ++round) SpawnAndClear();
    EXPECT_EQ(g_heapTakes.load(), before);
    EXPECT_GT(BulletMemory::KeptCount(), 0u);
    engine::BulletWorld::UseAllocator(nullptr, nullptr);
}

}  // namespace
