// engine::DispatchQueue: work handed to the frame thread. Outside services post their events here and the
// scene drains the queue in step 1 of every frame, so no callback ever runs inside the call that caused it.
#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class DispatchQueue {
public:
    // Safe from any thread.
    void Post(std::function<void()> task);
    // Runs the tasks posted before this call, in order. Tasks posted while draining wait for the next Drain.
    void Drain();
    std::size_t Pending() const;
    void Clear();

    // The one queue the frame loop drains.
    static DispatchQueue& Main();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::vector<std::function<void()>> running_;
};

}  // namespace engine
