// HumanReflex: a hand on the brake that acts like a person's. It sees the danger the bot sees, but only
// after a reaction delay; once it presses it holds for at least a minimum time; and now and then it misses
// a danger altogether (the whole stretch of danger, until the track looks clear again).
#pragma once
#include <cstdint>
#include <random>
#include <vector>

namespace app {

struct ReflexTimes {
    double reactionSeconds = 0.25;
    double minHoldSeconds = 0.2;
    double missShare = 0.05;  // 0 to 1
    bool operator==(const ReflexTimes&) const = default;
};

class HumanReflex {
public:
    HumanReflex(const ReflexTimes& times, double frameSeconds, std::uint64_t seed);
    // One frame: whether danger is in sight now; returns whether the brake is held this frame.
    bool Frame(bool dangerInSight);
    // Forgets what it saw (between runs, or while there is nothing to brake for).
    void Reset();

private:
    std::vector<bool> seen_;  // the last frames seen, a ring of reaction-delay length
    std::size_t next_ = 0;
    int minHoldFrames_ = 0;
    int heldFrames_ = 0;
    bool holding_ = false;
    bool perceived_ = false;
    bool missing_ = false;
    double missShare_ = 0;
    std::mt19937_64 rng_;
};

}  // namespace app
