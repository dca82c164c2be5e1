// Frame-thread dispatch queue.
#include "engine/core/dispatch_queue.h"

namespace engine {

void DispatchQueue::Post(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

void DispatchQueue::Drain() {
    {
        std::lock_guard lock(mutex_);
        // Only the swap needs the lock: tasks then run with the mutex free, so one may call Post
        // without deadlock.
        running_.swap(tasks_);
    }
    for (auto& task : running_) {
        if (task) task();
    }
    running_.clear();
}

std::size_t DispatchQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void DispatchQueue::Clear() {
    std::lock_guard lock(mutex_);
    // Tasks a running Drain has already swapped out are not dropped.
    tasks_.clear();
}

DispatchQueue& DispatchQueue::Main() {
    static DispatchQueue queue;
    return queue;
}

}  // namespace engine
