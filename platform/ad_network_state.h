// What every advert network shares with the adverts it hands out, whichever network it is: the state the
// adverts hold weakly (the network may be destroyed first), the dispatch queue its events go through, its
// one rewarded video's events and loaded flag, and the rule that a handler is called on a copy.
#pragma once
#include <memory>
#include <utility>

#include "engine/core/dispatch_queue.h"
#include "platform/ad_network.h"

namespace platform::ads {

// Calls an advert's handler on a copy: the handler may destroy the advert that holds it.
template <typename Fn, typename... Args>
void Call(const Fn& handler, const Args&... args) {
    if (!handler) return;
    Fn copy = handler;
    copy(args...);
}

// The base of a network's shared state (`Self` is the state type itself).
template <typename Self>
struct NetworkState : std::enable_shared_from_this<Self> {
    explicit NetworkState(engine::DispatchQueue& q) : queue(q) {}

    engine::DispatchQueue& queue;
    RewardedVideoEvents rewardedEvents;
    bool rewardedLoaded = false;

    // Posts a task that runs only while the network is alive.
    template <typename Fn>
    void PostAlive(Fn fn) {
        queue.Post([weak = this->weak_from_this(), fn = std::move(fn)] {
            if (auto self = weak.lock()) fn(*self);
        });
    }
};

// The part of a network's rewarded video that is the same everywhere: events and the loaded flag kept in
// the network's state; loading and showing are the network's own.
template <typename State>
class NetworkRewardedVideo : public RewardedVideo {
public:
    explicit NetworkRewardedVideo(std::weak_ptr<State> net) : net_(std::move(net)) {}

    void SetEvents(RewardedVideoEvents events) final {
        if (auto net = net_.lock()) net->rewardedEvents = std::move(events);
    }
    bool IsLoaded() const final {
        auto net = net_.lock();
        return net && net->rewardedLoaded;
    }

protected:
    std::shared_ptr<State> Network() const { return net_.lock(); }

private:
    std::weak_ptr<State> net_;
};

}  // namespace platform::ads
