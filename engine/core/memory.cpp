#include "engine/core/memory.h"

#include <array>
#include <cstdlib>  // defines __GLIBC__ where it applies

#include "engine/core/block_pool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {
std::array<Memory::Collector, 4> g_trimmers{};
}  // namespace

void Memory::AddTrimmer(Collector trimmer) {
    for (auto& t : g_trimmers) {
        if (t == trimmer) return;
        if (!t) {
            t = trimmer;
            return;
        }
    }
}

void Memory::ReturnFreePages() {
    // The kept blocks first, so that their pages can go back too.
    BlockPool::Trim();
    for (Collector t : g_trimmers) {
        if (t) t();
    }
#if defined(__GLIBC__)
    // Beyond the top of the heap, this releases every whole free page inside each arena too: what the
    // free lists keep after a run's objects are gone would stay resident for the rest of the session.
    malloc_trim(0);
#endif
}

}  // namespace engine
