// Counts every allocation made through operator new, and every allocation the physics library makes on its
// own (it has its own allocator), so a benchmark can show that its steady frames allocate nothing. It
// replaces the global operator new: include it in one file of a benchmark program.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/physics/bullet_world.h"

inline std::atomic<std::size_t> g_allocations{0};         // ours, through operator new
inline std::atomic<std::size_t> g_physicsAllocations{0};  // the physics library's own

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace allocation_counter {
inline void* PhysicsAllocate(std::size_t n) {
    g_physicsAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
inline void PhysicsRelease(void* p) {
    std::free(p);
}
// Installed before main, so that no physics allocation goes uncounted.
inline const bool kInstalled = [] {
    engine::BulletWorld::UseAllocator(&PhysicsAllocate, &PhysicsRelease);
    return true;
}();

// Both counts, as counters of a benchmark, per unit of work (frames, steps) since the marks.
struct Marks {
    std::size_t ours = g_allocations.load();
    std::size_t physics = g_physicsAllocations.load();
};
template <class State>
void Report(State& state, const Marks& m, double units, const char* per) {
    const double n = units > 0 ? units : 1;
    state.counters[std::string("allocs_per_") + per] = static_cast<double>(g_allocations.load() - m.ours) / n;
    state.counters[std::string("physics_allocs_per_") + per] =
        static_cast<double>(g_physicsAllocations.load() - m.physics) / n;
}
}  // namespace allocation_counter
