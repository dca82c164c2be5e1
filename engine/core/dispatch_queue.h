// engine::DispatchQueue: work handed to the frame thread. Outside services post their events here and the
// scene drains the queue in step 1 of every frame, so no callback ever runs inside the call that caused it.
#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/small_function.h"

namespace engine {

class DispatchQueue {
public:
    // A posted task. The services' outcomes (a weak hold, a flag, a reason) fit in place, so posting them
    // in play asks the heap for nothing.
    static constexpr std::size_t kTaskBytes = 64;
    using Task = SmallFunction<void(), kTaskBytes>;

    // Safe from any thread.
    void Post(Task task);
    // Runs the tasks posted before this call, in order. Tasks posted while draining wait for the next Drain.
    void Drain();
    std::size_t Pending() const;
    void Clear();

    // The one queue the frame loop drains.
    static DispatchQueue& Main();

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
    std::vector<Task> running_;
};

}  // namespace engine
