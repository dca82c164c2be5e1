// engine::Event<Args...>: a configurable event, a list of listeners called in the order they were added.
// A listener added during Invoke is called from the next Invoke on.
#pragma once
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) const {
        const std::size_t n = listeners_.size();
        for (std::size_t i = 0; i < n && i < listeners_.size(); ++i) {
            auto listener = listeners_[i];
            if (listener) listener(args...);
        }
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
