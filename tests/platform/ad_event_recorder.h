// Records advert events in the order they were delivered, and checks none arrives inside a call into the
// network (every event must come from the dispatch queue).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ad_network.h"

namespace platform_test {

struct AdEventRecorder {
    std::vector<std::string> events;
    bool insideCall = false;
    int reentrant = 0;

    void Note(std::string event) {
        if (insideCall) ++reentrant;
        events.push_back(std::move(event));
    }
    platform::RewardedVideoEvents Rewarded() {
        return {[this] { Note("closed"); }, [this](const platform::Reward&) { Note("reward"); },
                [this] { Note("loaded"); }, [this](const std::string&) { Note("failed"); }};
    }
    platform::InterstitialEvents Interstitial() {
        return {[this] { Note("closed"); }, [this] { Note("loaded"); },
                [this](const std::string&) { Note("failed"); }};
    }
    // Runs fn as "a call into the network": no event may be delivered during it.
    template <typename Fn>
    void Call(Fn fn) {
        insideCall = true;
        fn();
        insideCall = false;
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

}  // namespace platform_test
