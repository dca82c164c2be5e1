// engine::PresizePairs, engine::PresizeArray: room made at load in Bullet's own lists, their pages written
// once then. Bullet grows a list by doubling (or to the size asked) whenever a step holds more than any
// before, and keeps it: late in a session that shows as resident memory stepping up, and the step that
// grows it goes to the heap.
#pragma once
#include <LinearMath/btAlignedObjectArray.h>

#include <cstring>

class btOverlappingPairCache;
class btDispatcher;

namespace engine {

// Room for n elements; the list keeps what it holds. The room is written with zeros: Bullet's plain
// records leave their fields unset when made.
template <class T>
void PresizeArray(btAlignedObjectArray<T>& list, int n) {
    if (list.capacity() >= n) return;
    const int had = list.size();
    T zero;
    std::memset(static_cast<void*>(&zero), 0, sizeof zero);
    list.resize(n, zero);
    list.resize(had, zero);
}

// Room for `pairs` touching pairs in a broadphase pair cache, its list and hash table at that size. The
// cache keeps the table's growth to itself, so the room is made by adding that many pairs of stand-in
// boxes and taking them out again. Only while no real box is in the cache: the cache is left empty.
void PresizePairs(btOverlappingPairCache& cache, btDispatcher* dispatcher, int pairs);

}  // namespace engine
