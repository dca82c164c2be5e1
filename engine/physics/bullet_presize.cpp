/*
 * Fills a pair cache with throwaway pairs, then removes the same ones, leaving its storage grown;
 * this must run before FamilyFilter is installed, which would read client objects these proxies
 * lack.
 */
#include "engine/physics/bullet_presize.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

void PresizePairs(btOverlappingPairCache& cache, btDispatcher* dispatcher, int pairs) {
    if (pairs <= cache.getNumOverlappingPairs()) return;
    // n stand-ins give n (n - 1) / 2 distinct pairs.
    int n = 2;
    while (n * (n - 1) / 2 < pairs) ++n;
    // For 1024 pairs n is 46, since 45 gives only 990. Sized once, as the cache points into this
    // vector until the pairs are removed.
    std::vector<btBroadphaseProxy> boxes(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        btBroadphaseProxy& p = boxes[static_cast<std::size_t>(i)];
        p.m_uniqueId = i + 1;
        // All bits set, so the group and mask test passes for every pair.
        p.m_collisionFilterGroup = -1;
        p.m_collisionFilterMask = -1;
    }
    int added = 0;
    for (int i = 0; i < n && added < pairs; ++i) {
        for (int j = i + 1; j < n && added < pairs; ++j, ++added)
            cache.addOverlappingPair(&boxes[i], &boxes[j]);
    }
    // The same order and cut-off as the adding pass, so exactly the pairs added are removed.
    added = 0;
    for (int i = 0; i < n && added < pairs; ++i) {
        for (int j = i + 1; j < n && added < pairs; ++j, ++added)
            cache.removeOverlappingPair(&boxes[i], &boxes[j], dispatcher);
    }
}

}  // namespace engine
