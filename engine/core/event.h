// engine::Event<Args...>: a configurable event, a list of listeners called in the order they were added.
// A listener added during Invoke is called from the next Invoke on.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/pool_allocator.h"

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    // The listener and its list take their storage from the block pool: a spawned piece's events (a
    // button's click) come and go with it, and wiring them again asks the heap for nothing.
    void AddListener(Listener listener) {
        listeners_.push_back(
            std::allocate_shared<const Listener>(PoolAllocator<Listener>(), std::move(listener)));
    }
    void RemoveAllListeners() {
        listeners_.clear();
        ++clears_;
    }
    std::size_t listenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) const {
        // A clear during the call ends it: what a listener adds after clearing waits for the next call too.
        const std::size_t n = listeners_.size();
        const unsigned clears = clears_;
        for (std::size_t i = 0; i < n && i < listeners_.size() && clears_ == clears; ++i) {
            // Held while it runs: a listener may clear the list or add to it (which moves the list). A held
            // pointer costs no allocation, where a copy of the callable would for a large capture.
            const std::shared_ptr<const Listener> listener = listeners_[i];
            if (*listener) (*listener)(args...);
        }
    }

private:
    PooledVector<std::shared_ptr<const Listener>> listeners_;
    unsigned clears_ = 0;
};

}  // namespace engine
