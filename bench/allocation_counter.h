// Counts every allocation made through operator new, and every allocation the physics library makes on its
// own (it has its own allocator), so a benchmark can show that its steady frames allocate nothing. It
// replaces the global operator new: include it in one file of a benchmark program.
//
// With TRUNDLO_ALLOC_STACKS set in the environment, the call stack of every allocation counted between
// Marks and Report is kept too, and Report prints each distinct stack with how often it was seen (on
// stderr, through addr2line): the way to find what still allocates in a frame that should not.
#pragma once
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/physics/bullet_world.h"

inline std::atomic<std::size_t> g_allocations{0};         // ours, through operator new
inline std::atomic<std::size_t> g_physicsAllocations{0};  // the physics library's own

namespace allocation_counter {
constexpr int kStackDepth = 24;
constexpr std::size_t kMostStacks = 1 << 16;
struct Stack {
    void* frames[kStackDepth];
    int depth;
    bool physics;
};
inline const bool kStacksWanted = std::getenv("TRUNDLO_ALLOC_STACKS") != nullptr;
inline std::atomic<bool> g_capturing{false};
// Plain storage, filled without allocating (backtrace itself only reaches malloc, which is not counted).
inline Stack g_stacks[kMostStacks];
inline std::atomic<std::size_t> g_stackCount{0};
inline thread_local bool t_inCapture = false;

inline void Capture(bool physics) {
    if (!g_capturing.load(std::memory_order_relaxed) || t_inCapture) return;
    t_inCapture = true;
    const std::size_t i = g_stackCount.fetch_add(1, std::memory_order_relaxed);
    if (i < kMostStacks) {
        g_stacks[i].depth = backtrace(g_stacks[i].frames, kStackDepth);
        g_stacks[i].physics = physics;
    }
    t_inCapture = false;
}
}  // namespace allocation_counter

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    allocation_counter::Capture(false);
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
    Capture(true);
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

// The captured stacks of this window on stderr, the most frequent first, and capturing off.
inline void PrintStacks(const char* title) {
    g_capturing = false;
    const std::size_t n = std::min(g_stackCount.load(), kMostStacks);
    g_stackCount = 0;
    if (!kStacksWanted) return;
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    auto less = [](std::size_t a, std::size_t b) {
        const Stack &x = g_stacks[a], &y = g_stacks[b];
        if (x.physics != y.physics) return x.physics < y.physics;
        if (x.depth != y.depth) return x.depth < y.depth;
        return std::memcmp(x.frames, y.frames, sizeof(void*) * static_cast<std::size_t>(x.depth)) < 0;
    };
    auto same = [&](std::size_t a, std::size_t b) { return !less(a, b) && !less(b, a); };
    std::sort(order.begin(), order.end(), less);
    std::vector<std::pair<std::size_t, std::size_t>> groups;  // count, first index
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        while (j < n && same(order[i], order[j])) ++j;
        groups.emplace_back(j - i, order[i]);
        i = j;
    }
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(stderr, "== %s: %zu allocations in %zu distinct stacks\n", title, n, groups.size());
    for (const auto& [count, index] : groups) {
        const Stack& s = g_stacks[index];
        std::fprintf(stderr, "-- %zu x %s\n", count, s.physics ? "physics" : "ours");
        for (int f = 1; f < s.depth; ++f) {  // past the allocation function (Capture is inlined in it)
            Dl_info info{};
            if (!dladdr(s.frames[f], &info) || !info.dli_fname) continue;
            const auto offset = reinterpret_cast<std::uintptr_t>(s.frames[f]) -
                                reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
            char hex[32];
            std::snprintf(hex, sizeof hex, "%#zx", static_cast<std::size_t>(offset));
            const std::string command = "addr2line -Cfpi -e '" + std::string(info.dli_fname) + "' " + hex;
            if (FILE* p = popen(command.c_str(), "r")) {
                char line[512];
                while (std::fgets(line, sizeof line, p)) std::fprintf(stderr, "   %s", line);
                pclose(p);
            }
        }
    }
}

// Both counts, as counters of a benchmark, per unit of work (frames, steps) since the marks. With stacks
// wanted, the marks also start capturing them.
struct Marks {
    std::size_t ours = g_allocations.load();
    std::size_t physics = g_physicsAllocations.load();
    Marks() { g_capturing = kStacksWanted; }
};
template <class State>
void Report(State& state, const Marks& m, double units, const char* per) {
    const double n = units > 0 ? units : 1;
    const double ours = static_cast<double>(g_allocations.load() - m.ours) / n;
    const double physics = static_cast<double>(g_physicsAllocations.load() - m.physics) / n;
    PrintStacks(per);  // after the counts: printing allocates
    state.counters[std::string("allocs_per_") + per] = ours;
    state.counters[std::string("physics_allocs_per_") + per] = physics;
}
}  // namespace allocation_counter
