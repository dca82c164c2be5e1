#include "engine/core/memory.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void Memory::ReturnFreePages() {
#if defined(__GLIBC__)
    // Beyond the top of the heap, this releases every whole free page inside each arena too: what the
    // free lists keep after a run's objects are gone would stay resident for the rest of the session.
    malloc_trim(0);
#endif
}

}  // namespace engine
