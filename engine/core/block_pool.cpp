// Free lists per size class behind one lock: scenes live on the main thread, but a worker may end up
// freeing something. The lock is a spin lock: taken for a few instructions, almost never contended.
#include "engine/core/block_pool.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/poison.h"
#include "engine/core/recent_peaks.h"
#include "engine/core/spin_lock.h"

namespace engine {
namespace {
constexpr std::size_t kClasses = BlockPool::kLargestKept / BlockPool::kGranule;

struct Lists {
    SpinLock lock;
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

void* Fresh(std::size_t bytes) {
    if (void* p = std::malloc(bytes)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* BlockPool::Take(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargestKept) return Fresh(size);
    const std::size_t c = ClassOf(size);
    const std::size_t bytes = (c + 1) * kGranule;
    Lists& l = lists();
    {
        std::lock_guard<SpinLock> guard(l.lock);
        l.peaks[c].Out(++l.live[c]);
        auto& list = l.free[c];
        if (!list.empty()) {
            void* p = list.back();
            list.pop_back();
            --l.kept;
            TRUNDLO_UNPOISON(p, bytes);
            return p;
        }
    }
    return Fresh(bytes);
}

void BlockPool::Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (size > kLargestKept) {
        std::free(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    Lists& l = lists();
    {
        std::lock_guard<SpinLock> guard(l.lock);
        if (l.live[c] > 0) --l.live[c];
        auto& list = l.free[c];
        if (list.size() < std::min(kMostKeptPerSize, kMostKeptBytesPerSize / ((c + 1) * kGranule))) {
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
    }
    std::free(block);
}

void BlockPool::Trim() {
    Lists& l = lists();
    std::lock_guard<SpinLock> guard(l.lock);
    for (std::size_t c = 0; c < kClasses; ++c) {
        auto& list = l.free[c];
        const std::size_t want = l.peaks[c].Wanted(l.live[c]);
        while (list.size() > want) {
            void* p = list.back();
            list.pop_back();
            --l.kept;
            TRUNDLO_UNPOISON(p, (c + 1) * kGranule);
            std::free(p);
        }
        l.peaks[c].NextPeriod(l.live[c]);
    }
}

std::size_t BlockPool::KeptCount() {
    Lists& l = lists();
    std::lock_guard<SpinLock> guard(l.lock);
    return l.kept;
}

}  // namespace engine
