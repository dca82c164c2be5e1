// Room made ahead in Bullet's lists: a presized pair cache holds that many pairs without growing, finds and
// drops them as a fresh cache does, and keeps them in the same order (the order the narrowphase walks, so
// a run's physics stays the same).
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <random>
#include <vector>

#include "engine/physics/bullet_presize.h"

namespace {

// Proxies for a pair cache to point at: ids run from 1 to n, and every group and mask bit is set
// so that the cache's filter test lets any two of them pair up. The vector gets its full size in
// the constructor and must not grow later, since the cache keeps the addresses.
struct Boxes {
    explicit Boxes(int n) : proxies(static_cast<std::size_t>(n)) {
        for (int i = 0; i < n; ++i) {
            proxies[static_cast<std::size_t>(i)].m_uniqueId = i + 1;
            proxies[static_cast<std::size_t>(i)].m_collisionFilterGroup = -1;
            proxies[static_cast<std::size_t>(i)].m_collisionFilterMask = -1;
        }
    }
    btBroadphaseProxy* operator[](int i) { return &proxies[static_cast<std::size_t>(i)]; }
    std::vector<btBroadphaseProxy> proxies;
};

// Reads the pairs in array order as ids, so two caches can be compared position by position and
// not just as sets.
std::vector<std::pair<int, int>> Order(btHashedOverlappingPairCache& cache) {
    std::vector<std::pair<int, int>> out;
    auto& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        out.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
    return out;
}

TEST(BulletPresize, APresizedPairCacheHoldsThatManyWithoutGrowing) {
    // Room for 1 checks the small end: a request below what a fresh cache already has must not
    // shrink it.
    for (int room : {1, 100, 1024}) {
        btHashedOverlappingPairCache cache;
        const int fresh = cache.getOverlappingPairArray().capacity();
        engine::PresizePairs(cache, nullptr, room);
        EXPECT_EQ(cache.getNumOverlappingPairs(), 0) << room;
        const int capacity = cache.getOverlappingPairArray().capacity();
        EXPECT_GE(capacity, room);
        EXPECT_GE(capacity, fresh);

        Boxes boxes(60);
        int added = 0;
        // The inner loop counts as it adds, so exactly room pairs go in. For 100, box 0 gives 59
        // pairs and box 1 the other 41; 60 boxes make 1770 pairs, enough for 1024. Pairs go in as
        // (j, i) and are looked up as (i, j), so the lookup must not depend on the order of the
        // two.
        for (int i = 0; i < 60 && added < room; ++i)
            for (int j = i + 1; j < 60 && added < room; ++j, ++added)
                cache.addOverlappingPair(boxes[j], boxes[i]);
        EXPECT_EQ(cache.getNumOverlappingPairs(), room);
        EXPECT_EQ(cache.getOverlappingPairArray().capacity(), capacity) << room;
        added = 0;
        for (int i = 0; i < 60 && added < room; ++i) {
            for (int j = i + 1; j < 60 && added < room; ++j, ++added) {
                ASSERT_NE(cache.findPair(boxes[i], boxes[j]), nullptr) << i << " " << j;
            }
        }
        // Boxes 58 and 59 form the last of the 1770 pairs, so at these sizes it was not added and
        // the lookup must come back null.
        EXPECT_EQ(cache.findPair(boxes[58], boxes[59]) != nullptr, room >= 60 * 59 / 2);
    }
}

TEST(BulletPresize, PairsKeepTheOrderAFreshCacheGivesThem) {
    btHashedOverlappingPairCache fresh, presized;
    engine::PresizePairs(presized, nullptr, 1024);
    Boxes boxes(40);
    // The fixed seed repeats the same run each time. About one step in three drops a pair and the
    // others add one. Dropping moves another pair into the gap, so the final order depends on the
    // whole history. 40 boxes make at most 780 pairs, which fit in the presized 1024, while the
    // fresh cache has to grow on the way.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> box(0, 39), drop(0, 2);
    for (int step = 0; step < 4000; ++step) {
        const int a = box(random), b = box(random);
        if (a == b) continue;
        if (drop(random) == 0) {
            fresh.removeOverlappingPair(boxes[a], boxes[b], nullptr);
            presized.removeOverlappingPair(boxes[a], boxes[b], nullptr);
        } else {
            fresh.addOverlappingPair(boxes[a], boxes[b]);
            presized.addOverlappingPair(boxes[a], boxes[b]);
        }
    }
    EXPECT_GT(fresh.getNumOverlappingPairs(), 100);
    EXPECT_EQ(Order(presized), Order(fresh));
}

TEST(BulletPresize, APresizedArrayKeepsWhatItHolds) {
    btAlignedObjectArray<int> list;
    list.push_back(4);
    list.push_back(5);
    engine::PresizeArray(list, 300);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], 4);
    EXPECT_EQ(list[1], 5);
    EXPECT_GE(list.capacity(), 300);
    // The address of the first element shows a reallocation that size and capacity alone could
    // hide: 298 more pushes must leave it where it is.
    const int* storage = &list[0];
    for (int i = 2; i < 300; ++i) list.push_back(i);
    EXPECT_EQ(&list[0], storage);
    engine::PresizeArray(list, 10);  // already roomy: left alone
    EXPECT_EQ(list.size(), 300);
}

}  // namespace
