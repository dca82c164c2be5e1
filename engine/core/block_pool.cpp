// Free lists per size class, kept for one thread: scenes live on the thread that first takes a block (the
// main thread), and a lock taken and dropped twice per object was 2 % of a headless run. A block another
// thread takes or gives goes straight to the heap, rounded to its class so the owner can still keep it.
#include "engine/core/block_pool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "engine/core/poison.h"
#include "engine/core/recent_peaks.h"

namespace engine {
namespace {
constexpr std::size_t kClasses = BlockPool::kLargestKept / BlockPool::kGranule;

struct Lists {
    // The lists hold pointers rather than threading the blocks, so a free block can stay poisoned whole.
    std::array<std::vector<void*>, kClasses> free;
    std::array<std::size_t, kClasses> live{};   // blocks of each size out now
    std::array<RecentPeaks, kClasses> peaks{};  // the most out at once over the last few runs
    std::size_t kept = 0;
};

// Never destroyed: objects held by statics may be freed after every other static is gone.
Lists& lists() {
    static Lists* l = new Lists();
    return *l;
}

std::size_t ClassOf(std::size_t size) {
    return (size + BlockPool::kGranule - 1) / BlockPool::kGranule - 1;
}

// Free blocks kept of each class at most, worked out once rather than divided out at every give.
constexpr std::array<std::uint32_t, kClasses> MostKept() {
    std::array<std::uint32_t, kClasses> most{};
    for (std::size_t c = 0; c < kClasses; ++c) {
        most[c] = static_cast<std::uint32_t>(std::min(
            BlockPool::kMostKeptPerSize, BlockPool::kMostKeptBytesPerSize / ((c + 1) * BlockPool::kGranule)));
    }
    return most;
}
constexpr std::array<std::uint32_t, kClasses> kMostKept = MostKept();

void* Fresh(std::size_t bytes) {
    if (void* p = std::malloc(bytes)) return p;
    throw std::bad_alloc();
}

std::atomic<bool> g_claimed{false};
thread_local signed char t_owner = -1;  // not asked yet, then 1 for the owning thread, 0 for the others

bool OnOwner() {
    if (t_owner < 0) t_owner = g_claimed.exchange(true) ? 0 : 1;
    return t_owner > 0;
}

// Claimed during start-up, on the main thread, before any worker can ask.
[[maybe_unused]] const bool g_mainOwns = OnOwner();
}  // namespace

void* BlockPool::Take(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargestKept) return Fresh(size);
    const std::size_t c = ClassOf(size);
    const std::size_t bytes = (c + 1) * kGranule;
    if (!OnOwner()) return Fresh(bytes);
    Lists& l = lists();
    l.peaks[c].Out(++l.live[c]);
    auto& list = l.free[c];
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        --l.kept;
        TRUNDLO_UNPOISON(p, bytes);
        return p;
    }
    return Fresh(bytes);
}

void BlockPool::Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    // size 0 was taken as 1: the same first class
    if (size > kLargestKept || !OnOwner()) {
        std::free(block);
        return;
    }
    const std::size_t c = size == 0 ? 0 : ClassOf(size);
    Lists& l = lists();
    l.live[c] -= l.live[c] > 0;
    auto& list = l.free[c];
    if (list.size() < kMostKept[c]) {
        try {
            list.push_back(block);
        } catch (...) {
            std::free(block);  // no room to remember it: the heap takes it back
            return;
        }
        ++l.kept;
        TRUNDLO_POISON(block, (c + 1) * kGranule);
        return;
    }
    std::free(block);
}

void BlockPool::Trim() {
    if (!OnOwner()) return;
    Lists& l = lists();
    for (std::size_t c = 0; c < kClasses; ++c) {
        auto& list = l.free[c];
        const std::size_t want = l.peaks[c].Wanted(l.live[c]);
        if (list.size() > want) {
            // Keep the lowest blocks and hand back the highest: the heap's top can then shrink, and the
            // next run's fresh blocks fill the holes left low down instead of spreading pages upwards.
            std::sort(list.begin(), list.end(), std::less<void*>());
            for (std::size_t i = want; i < list.size(); ++i) {
                TRUNDLO_UNPOISON(list[i], (c + 1) * kGranule);
                std::free(list[i]);
            }
            l.kept -= list.size() - want;
            list.resize(want);
        }
        // The lowest first when taken again.
        std::sort(list.begin(), list.end(), std::greater<void*>());
        l.peaks[c].NextPeriod(l.live[c]);
    }
}

std::size_t BlockPool::KeptCount() {
    return OnOwner() ? lists().kept : 0;
}

}  // namespace engine
