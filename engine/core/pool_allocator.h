// engine::PoolAllocator: a standard allocator over BlockPool, for the small lists every scene object keeps
// (its components, its children): they come and go with the pieces a run spawns, and reuse storage too.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/block_pool.h"

namespace engine {

template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: allocators convert implicitly
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using PooledVector = std::vector<T, PoolAllocator<T>>;

}  // namespace engine
