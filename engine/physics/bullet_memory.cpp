// Free lists per size class behind one lock, threaded through a header in front of each block: the
// header says which list the block belongs to (Bullet's free function is not told the size) and links
// the free ones, so the rest of a free block can stay poisoned under the address sanitizer.
#include "engine/physics/bullet_memory.h"

#include "engine/core/memory.h"
#include "engine/core/poison.h"
#include "engine/core/recent_peaks.h"
#include "engine/core/spin_lock.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>

namespace engine {
namespace {

// 16-byte steps up to 1 KB (most of Bullet's objects), then powers of two up to the largest kept.
constexpr std::size_t kGranule = 16;
constexpr std::size_t kFineLimit = 1024;
constexpr std::size_t kFineClasses = kFineLimit / kGranule;
constexpr std::size_t kCoarseClasses = 6;  // 2, 4, ... 64 KB
constexpr std::size_t kClasses = kFineClasses + kCoarseClasses;
static_assert(kFineLimit << kCoarseClasses == BulletMemory::kLargestKept);
constexpr std::uint32_t kUnkept = 0xffffffffu;

struct alignas(16) Header {
    std::uint32_t sizeClass;
    std::uint32_t reserved;
    Header* next;  // while free
};
static_assert(sizeof(Header) == 16);

std::size_t BytesOf(std::size_t c) {
    return c < kFineClasses ? (c + 1) * kGranule : kFineLimit << (c - kFineClasses + 1);
}
std::size_t ClassOf(std::size_t size) {
    if (size <= kFineLimit) return (size + kGranule - 1) / kGranule - 1;
    std::size_t c = kFineClasses;
    while (BytesOf(c) < size) ++c;
    return c;
}

struct Lists {
    SpinLock lock;
    std::array<Header*, kClasses> free{};
    std::array<std::size_t, kClasses> count{};
    std::array<std::size_t, kClasses> live{};   // blocks of each size out now
    std::array<RecentPeaks, kClasses> peaks{};  // the most out at once over the last few runs
    std::size_t kept = 0, keptBytes = 0;
    BulletMemory::Allocate allocate = &std::malloc;
    BulletMemory::Release release = &std::free;
};

// Never destroyed: Bullet objects held by statics may be freed after every other static is gone.
Lists& lists() {
    static Lists* l = new Lists();
    return *l;
}

std::size_t MostKept(std::size_t c) {
    const std::size_t n = BulletMemory::kMostKeptBytesPerSize / BytesOf(c);
    return n < 4 ? 4 : n;
}

void* Fresh(Lists& l, std::size_t bytes) {
    void* p = l.allocate(bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

// A free list in rising address order, by merging runs of doubling length in place (no storage).
Header* SortByAddress(Header* list) {
    if (!list) return list;
    for (std::size_t width = 1;; width *= 2) {
        Header* rest = list;
        Header* head = nullptr;
        Header** tail = &head;
        std::size_t merges = 0;
        while (rest) {
            ++merges;
            Header* a = rest;
            std::size_t na = 0;
            while (rest && na < width) rest = rest->next, ++na;
            Header* b = rest;
            std::size_t nb = 0;
            while (rest && nb < width) rest = rest->next, ++nb;
            while (na > 0 || nb > 0) {
                Header* pick;
                if (nb == 0 || (na > 0 && std::less<Header*>()(a, b))) {
                    pick = a, a = a->next, --na;
                } else {
                    pick = b, b = b->next, --nb;
                }
                *tail = pick;
                tail = &pick->next;
            }
        }
        *tail = nullptr;
        list = head;
        if (merges <= 1) return list;
    }
}

void* TakeBlock(std::size_t size) {
    return BulletMemory::Take(size);
}
void GiveBlock(void* block) {
    BulletMemory::Give(block);
}

}  // namespace

void BulletMemory::Install() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&TakeBlock, &GiveBlock);
        Memory::AddTrimmer(&BulletMemory::Trim);
        return true;
    }();
    (void)installed;
}

void BulletMemory::UseHeap(Allocate allocate, Release release) {
    Lists& l = lists();
    std::lock_guard<SpinLock> guard(l.lock);
    l.allocate = allocate ? allocate : &std::malloc;
    l.release = release ? release : &std::free;
}

void* BulletMemory::Take(std::size_t size) {
    Lists& l = lists();
    if (size > kLargestKept) {
        Header* h;
        {
            std::lock_guard<SpinLock> guard(l.lock);
            h = static_cast<Header*>(Fresh(l, sizeof(Header) + size));
        }
        h->sizeClass = kUnkept;
        return h + 1;
    }
    const std::size_t c = ClassOf(size == 0 ? 1 : size);
    std::lock_guard<SpinLock> guard(l.lock);
    l.peaks[c].Out(++l.live[c]);
    if (Header* h = l.free[c]) {
        l.free[c] = h->next;
        --l.count[c];
        --l.kept;
        l.keptBytes -= BytesOf(c);
        TRUNDLO_UNPOISON(h + 1, BytesOf(c));
        return h + 1;
    }
    auto* h = static_cast<Header*>(Fresh(l, sizeof(Header) + BytesOf(c)));
    h->sizeClass = static_cast<std::uint32_t>(c);
    return h + 1;
}

void BulletMemory::Give(void* block) noexcept {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    Lists& l = lists();
    std::lock_guard<SpinLock> guard(l.lock);
    const std::uint32_t c = h->sizeClass;
    if (c != kUnkept && l.live[c] > 0) --l.live[c];
    if (c == kUnkept || l.count[c] >= MostKept(c)) {
        l.release(h);
        return;
    }
    h->next = l.free[c];
    l.free[c] = h;
    ++l.count[c];
    ++l.kept;
    l.keptBytes += BytesOf(c);
    TRUNDLO_POISON(h + 1, BytesOf(c));
}

void BulletMemory::Trim() {
    Lists& l = lists();
    std::lock_guard<SpinLock> guard(l.lock);
    for (std::size_t c = 0; c < kClasses; ++c) {
        const std::size_t want = l.peaks[c].Wanted(l.live[c]);
        // The lowest blocks are kept and taken first, the highest handed back (see BlockPool::Trim).
        l.free[c] = SortByAddress(l.free[c]);
        Header** link = &l.free[c];
        for (std::size_t i = 0; i < want && *link; ++i) link = &(*link)->next;
        for (Header* h = *link; h;) {
            Header* next = h->next;
            TRUNDLO_UNPOISON(h + 1, BytesOf(c));
            --l.count[c];
            --l.kept;
            l.keptBytes -= BytesOf(c);
            l.release(h);
            h = next;
        }
        *link = nullptr;
        l.peaks[c].NextPeriod(l.live[c]);
    }
}

std::size_t BulletMemory::KeptCount() {
    Lists& l = lists();
    std::lock_guard<SpinLock> guard(l.lock);
    return l.kept;
}

std::size_t BulletMemory::KeptBytes() {
    Lists& l = lists();
    std::lock_guard<SpinLock> guard(l.lock);
    return l.keptBytes;
}

}  // namespace engine
