// Reused storage: a piece spawned where a removed one lived starts as a fresh instance (hooks in the same
// order, template state, no routines, children or flags of the old life) and old Refs stay gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/core.h"
#include "engine/core/event.h"
#include "engine/core/recent_peaks.h"

namespace {

std::vector<std::string>* g_trace = nullptr;

class Piece : public engine::Behaviour {
public:
    int hits = 0;
    int ticks = 0;
    void Awake() override { g_trace->push_back("Awake hits=" + std::to_string(hits)); }
    void Start() override { g_trace->push_back("Start"); }
    void Update() override { ++ticks; }
    engine::Routine Count() {
        while (true) {
            ++hits;
            co_await engine::NextFrame{};
        }
    }
};

engine::Template PieceTemplate() {
    return engine::Template("Piece", [](engine::SceneObject& root) {
        root.Add<Piece>();
        root.CreateChild("Body");
    });
}

class Reuse : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        g_trace = &trace;
    }
    void TearDown() override { g_trace = nullptr; }
    std::vector<std::string> trace;
};

TEST_F(Reuse, ARespawnInTheSameStorageIsAFreshInstance) {
    engine::Scene scene;
    engine::SceneObject* first = scene.Spawn(PieceTemplate());
    auto* piece = first->Get<Piece>();
    engine::Ref<engine::SceneObject> oldObject = first;
    engine::Ref<Piece> oldPiece = piece;
    piece->StartRoutine(piece->Count());
    piece->enabled = false;
    first->CreateChild("Extra");
    first->node().SetLocalPosition({3, 4, 5});
    scene.Frame(1 / 45.f);
    const void* objectStorage = first;
    const void* pieceStorage = piece;
    engine::Destroy(first);
    scene.Frame(1 / 45.f);
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldPiece);
    trace.clear();

    engine::SceneObject* second = scene.Spawn(PieceTemplate());
    auto* again = second->Get<Piece>();
    // The fixture only shows something if the storage really came round again.
    ASSERT_EQ(static_cast<const void*>(second), objectStorage);
    ASSERT_EQ(static_cast<const void*>(again), pieceStorage);
    EXPECT_FALSE(oldObject) << "an old Ref must not name the new piece";
    EXPECT_FALSE(oldPiece);
    EXPECT_TRUE(engine::Ref<Piece>(again));
    EXPECT_EQ(trace, (std::vector<std::string>{"Awake hits=0"}));
    EXPECT_TRUE(again->enabled);
    EXPECT_EQ(second->node().childCount(), 1u);
    EXPECT_EQ(second->node().localPosition(), engine::Vec3(0, 0, 0));
    scene.Frame(1 / 45.f);
    scene.Frame(1 / 45.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"Awake hits=0", "Start"}));
    EXPECT_EQ(again->hits, 0) << "the old life's routine must not run on";
    EXPECT_EQ(again->ticks, 2);
}

TEST(BlockPool, KeepsSmallBlocksPerSizeAndHandsLargeOnesBack) {
    struct Case {
        std::size_t size;
        std::size_t sameClassAs;  // a size that must get the freed block back, 0 for blocks never kept
    } cases[] = {
        {1, 16},
        {16, 1},
        {17, 32},
        {1000, 993},
        {engine::BlockPool::kLargestKept, 4081},
        {engine::BlockPool::kLargestKept + 1, 0},
    };
    for (const auto& c : cases) {
        void* block = engine::BlockPool::Take(c.size);
        const std::size_t before = engine::BlockPool::KeptCount();
        ASSERT_NE(block, nullptr);
        static_cast<char*>(block)[c.size - 1] = 1;  // the whole size is usable
        engine::BlockPool::Give(block, c.size);
        if (c.sameClassAs == 0) {
            EXPECT_EQ(engine::BlockPool::KeptCount(), before) << c.size;
            continue;
        }
        EXPECT_EQ(engine::BlockPool::KeptCount(), before + 1) << c.size;
        void* again = engine::BlockPool::Take(c.sameClassAs);
        EXPECT_EQ(again, block) << c.size;
        engine::BlockPool::Give(again, c.sameClassAs);
    }
}

// A button's click event is wired afresh each time its popup is spawned: the listeners and their list go
// back to the pool with the event and the next wiring takes them again.
TEST(BlockPool, AnEventsListenersReuseTheStorageOfAnEarlierOne) {
    auto wire = [](engine::Event<>& e, int& calls) {
        for (int i = 0; i < 3; ++i)
            e.AddListener([&calls, pad = std::array<char, 40>{}] { calls += 1 + pad[0]; });
    };
    int calls = 0;
    {
        engine::Event<> first;
        wire(first, calls);
    }
    const std::size_t kept = engine::BlockPool::KeptCount();
    {
        engine::Event<> again;
        wire(again, calls);
        EXPECT_LT(engine::BlockPool::KeptCount(), kept) << "the new listeners took kept blocks";
        again.Invoke();
        EXPECT_EQ(calls, 3);
    }
    EXPECT_EQ(engine::BlockPool::KeptCount(), kept) << "and gave them back";
}

TEST(BlockPool, AFloodOfFreedBlocksIsNotAllKept) {
    constexpr std::size_t kSize = 200;
    const std::size_t n = engine::BlockPool::kMostKeptPerSize + 100;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < n; ++i) blocks.push_back(engine::BlockPool::Take(kSize));
    const std::size_t before = engine::BlockPool::KeptCount();
    for (void* b : blocks) engine::BlockPool::Give(b, kSize);
    // Taking them emptied the list of that size; giving back keeps only up to the cap.
    EXPECT_EQ(engine::BlockPool::KeptCount() - before, engine::BlockPool::kMostKeptPerSize);
}

TEST(BlockPool, ATrimKeepsWhatTheBusiestOfTheLastFewRunsHadOut) {
    constexpr std::size_t kSize = 3000;
    constexpr std::size_t kRuns = engine::RecentPeaks::kPeriods;
    auto takeAndGive = [](std::size_t n) {
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < n; ++i) blocks.push_back(engine::BlockPool::Take(kSize));
        for (void* b : blocks) engine::BlockPool::Give(b, kSize);
    };
    // A window of runs with nothing going on, after the one running, forgets every earlier peak.
    for (std::size_t i = 0; i <= kRuns; ++i) engine::BlockPool::Trim();
    ASSERT_EQ(engine::BlockPool::KeptCount(), 0u);
    struct Step {
        std::size_t busiest;  // blocks out at once before the trim
        std::size_t quiet;    // then this many runs with none out
        std::size_t kept;     // free blocks after the last of them
    } steps[] = {
        {10, 0, 10},         // the busiest run so far is kept
        {3, 0, 10},          // a quieter run keeps the busier one's blocks
        {0, kRuns - 3, 10},  // remembered while it is one of the last kRuns runs
        {0, 0, 3},           // one more run and it is forgotten: the next busiest counts
        {6, 0, 6},           // a busier one again
        {0, kRuns - 1, 0},   // and all forgotten after a window of quiet runs
    };
    for (const Step& s : steps) {
        takeAndGive(s.busiest);
        engine::BlockPool::Trim();
        for (std::size_t i = 0; i < s.quiet; ++i) engine::BlockPool::Trim();
        EXPECT_EQ(engine::BlockPool::KeptCount(), s.kept) << s.busiest << " then " << s.quiet << " quiet";
    }
    // A block still out when the trim comes counts as needed again: only the rest of the peak is kept.
    void* held = engine::BlockPool::Take(kSize);
    takeAndGive(4);  // five out at the busiest, one of them held
    engine::BlockPool::Trim();
    EXPECT_EQ(engine::BlockPool::KeptCount(), 4u);
    engine::BlockPool::Give(held, kSize);
}

TEST(BlockPool, ATrimHandsBackTheHighestBlocksAndKeepsTheLowestForTheNextTakes) {
    // Handing back the top of the heap lets it shrink; the blocks kept low down are taken first, so the
    // next run fills the holes there instead of spreading its pages upwards.
    constexpr std::size_t kSize = 3000;
    constexpr std::size_t kRuns = engine::RecentPeaks::kPeriods;
    for (std::size_t i = 0; i <= kRuns; ++i) engine::BlockPool::Trim();
    ASSERT_EQ(engine::BlockPool::KeptCount(), 0u);
    std::vector<void*> blocks;
    for (int i = 0; i < 9; ++i) blocks.push_back(engine::BlockPool::Take(kSize));
    std::vector<void*> byAddress = blocks;
    std::sort(byAddress.begin(), byAddress.end(), std::less<void*>());
    for (std::size_t i : {4, 0, 8, 2, 6, 1, 7, 3, 5}) engine::BlockPool::Give(blocks[i], kSize);
    engine::BlockPool::Trim();
    // A quieter run of four, then quiet runs until the busy one is forgotten.
    for (int i = 0; i < 4; ++i) blocks[i] = engine::BlockPool::Take(kSize);
    for (int i = 0; i < 4; ++i) engine::BlockPool::Give(blocks[i], kSize);
    for (std::size_t i = 0; i < 2 * kRuns && engine::BlockPool::KeptCount() > 4; ++i)
        engine::BlockPool::Trim();
    ASSERT_EQ(engine::BlockPool::KeptCount(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(engine::BlockPool::Take(kSize), byAddress[i]) << i;
    for (int i = 0; i < 4; ++i) engine::BlockPool::Give(byAddress[i], kSize);
}

TEST(BlockPool, OtherThreadsUseTheHeapAndLeaveTheMainThreadsListsAlone) {
    constexpr std::size_t kSize = 700;
    void* fromWorker = nullptr;
    std::thread([&] { fromWorker = engine::BlockPool::Take(kSize); }).join();
    ASSERT_NE(fromWorker, nullptr);
    // Taken on a worker, freed here: it has its class's full size, so it is kept and handed out again.
    const std::size_t before = engine::BlockPool::KeptCount();
    engine::BlockPool::Give(fromWorker, kSize);
    EXPECT_EQ(engine::BlockPool::KeptCount(), before + 1);
    void* again = engine::BlockPool::Take(kSize - 10);
    EXPECT_EQ(again, fromWorker);
    std::memset(again, 1, kSize);  // the whole class is usable
    // Freed on a worker, and a worker's trim: the main thread's lists do not change.
    void* kept = engine::BlockPool::Take(kSize);
    engine::BlockPool::Give(kept, kSize);
    const std::size_t keptNow = engine::BlockPool::KeptCount();
    std::size_t seenByWorker = 1;
    std::thread([&] {
        engine::BlockPool::Give(again, kSize);
        engine::BlockPool::Trim();
        seenByWorker = engine::BlockPool::KeptCount();
    }).join();
    EXPECT_EQ(seenByWorker, 0u);
    EXPECT_EQ(engine::BlockPool::KeptCount(), keptNow);
    EXPECT_EQ(engine::BlockPool::Take(kSize), kept);
    engine::BlockPool::Give(kept, kSize);
}

}  // namespace
