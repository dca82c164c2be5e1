// engine::BlockPool: storage for scene objects and components, kept for reuse once they are gone. A run
// spawns and removes the same kinds of pieces (rails, wagons, coins, effects) over and over; their storage
// goes back to a list per size and the next piece of that size takes it, so a steady frame that spawns
// needs no fresh heap. Only the storage is reused: every piece is constructed anew (a new Ref slot and
// generation, fresh flags and lists), so nothing of a previous life can leak into the next.
#pragma once
#include <cstddef>

namespace engine {

class BlockPool {
public:
    // Blocks up to this size are kept (an effect's particle list fits); larger ones go straight to the heap.
    static constexpr std::size_t kLargestKept = 4096;
    static constexpr std::size_t kGranule = 16;
    // Kept free blocks per size, at most, and at most this many bytes of them: a spike of spawns does not
    // pin its memory for good.
    static constexpr std::size_t kMostKeptPerSize = 4096;
    static constexpr std::size_t kMostKeptBytesPerSize = 1024 * 1024;

    static void* Take(std::size_t size);
    static void Give(void* block, std::size_t size) noexcept;
    // Keeps of each size only what the busiest moment of the last few trim periods (RecentPeaks) had out
    // beyond what is out now (what a coming run will take again) and hands the rest back to the heap. The
    // end-of-run memory collection calls it: a run busier than the others does not pin its extra memory
    // for good, and the usual spread between runs does not send their frames to the heap.
    static void Trim();
    // Free blocks kept now, over all sizes (for tests and memory reports).
    static std::size_t KeptCount();
};

}  // namespace engine
