// engine::BulletMemory: the storage behind every allocation Bullet makes. A run adds and removes bodies,
// boxes, broadphase leaves and pair caches all the time (each new rail's pieces, each wagon that breaks
// up, each pair that starts touching); their blocks go back to a free list per size and the next request
// of that size takes one, so a steady frame asks the heap for nothing. A free list keeps at most a
// bounded number of bytes, and at each end-of-run collection only what the busiest of the last few runs
// had out, so a burst of pieces does not pin its memory for good.
#pragma once
#include <cstddef>

namespace engine {

class BulletMemory {
public:
    using Allocate = void* (*)(std::size_t);
    using Release = void (*)(void*);

    // Blocks up to this size (Bullet's request with its own alignment padding) are kept.
    static constexpr std::size_t kLargestKept = 64 * 1024;
    // Bytes of free blocks kept per size, at most (and never fewer than a few blocks).
    static constexpr std::size_t kMostKeptBytesPerSize = 512 * 1024;

    // Makes the free lists Bullet's allocator; done before the first Bullet object exists. Harmless twice.
    static void Install();
    // Where the lists get fresh blocks and return those they do not keep (the C heap until told).
    static void UseHeap(Allocate allocate, Release release);
    // Bullet's own entry points, for tests.
    static void* Take(std::size_t size);
    static void Give(void* block) noexcept;
    // Keeps of each size only what the busiest moment of the last few trim periods had out beyond what is
    // out now and hands the rest back; the end-of-run memory collection calls it (see BlockPool::Trim).
    static void Trim();
    // Free blocks kept now, and their bytes (for tests and memory reports).
    static std::size_t KeptCount();
    static std::size_t KeptBytes();
};

}  // namespace engine
