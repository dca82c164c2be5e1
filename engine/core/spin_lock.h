// engine::SpinLock: a lock for a few instructions' worth of work that is nearly never contended. Bullet's
// storage pool takes it on every block a spawn or a removal asks for or gives back, from the frame thread
// (another thread only now and then frees something); a heap mutex costs about ten times as many
// instructions on that path. A waiter spins briefly, then lets the holder run.
#pragma once
#include <atomic>
#include <thread>

namespace engine {

class SpinLock {
public:
    void lock() noexcept {
        while (held_.exchange(true, std::memory_order_acquire)) {
            // Wait on a plain read, so the waiter does not keep taking the line from the holder.
            for (int spins = 0; held_.load(std::memory_order_relaxed); ++spins) {
                if (spins >= kSpinsBeforeYield) std::this_thread::yield();
            }
        }
    }
    bool try_lock() noexcept {
        return !held_.load(std::memory_order_relaxed) && !held_.exchange(true, std::memory_order_acquire);
    }
    void unlock() noexcept { held_.store(false, std::memory_order_release); }

private:
    static constexpr int kSpinsBeforeYield = 64;
    std::atomic<bool> held_{false};
};

}  // namespace engine
