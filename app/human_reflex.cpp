// The delayed, sticky, fallible brake hand.
#include "app/human_reflex.h"

#include <algorithm>
#include <cmath>

namespace app {

HumanReflex::HumanReflex(const ReflexTimes& times, double frameSeconds, std::uint64_t seed)
    : missShare_(std::clamp(times.missShare, 0.0, 1.0)), rng_(seed) {
    const double frame = frameSeconds > 0 ? frameSeconds : 1.0 / 45;
    const auto delay = static_cast<std::size_t>(std::lround(std::max(times.reactionSeconds, 0.0) / frame));
    seen_.assign(delay, false);
    minHoldFrames_ = static_cast<int>(std::lround(std::max(times.minHoldSeconds, 0.0) / frame));
}

void HumanReflex::Reset() {
    std::fill(seen_.begin(), seen_.end(), false);
    next_ = 0;
    heldFrames_ = 0;
    holding_ = perceived_ = missing_ = false;
}

bool HumanReflex::Frame(bool dangerInSight) {
    // What reaches the hand now is what the eyes saw `delay` frames ago.
    bool reached = dangerInSight;
    if (!seen_.empty()) {
        reached = seen_[next_];
        seen_[next_] = dangerInSight;
        next_ = (next_ + 1) % seen_.size();
    }
    if (reached && !perceived_) missing_ = std::uniform_real_distribution<double>(0, 1)(rng_) < missShare_;
    perceived_ = reached;
    const bool wants = perceived_ && !missing_;
    if (holding_) {
        // heldFrames_ counts the frames held so far, this press's first included.
        if (!wants && heldFrames_ >= minHoldFrames_) {
            holding_ = false;
        } else {
            ++heldFrames_;
        }
    } else if (wants) {
        holding_ = true;
        heldFrames_ = 1;
    }
    return holding_;
}

}  // namespace app
