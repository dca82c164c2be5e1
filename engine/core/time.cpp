// The frame clock.
#include "engine/core/time.h"

#include <algorithm>

namespace engine {

// Steps the shared clock, clamping before scaling: a 0.5 s frame at scale 2 adds 1/3 s of unscaled
// time and 2/3 s of scaled time.
void Time::Advance(float unscaledDelta) {
    const float clamped = std::clamp(unscaledDelta, 0.0f, kMaximumDeltaTime);
    unscaledDeltaTime_ = clamped;
    deltaTime_ = clamped * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += clamped;
    ++frameCount_;
}

void Time::Reset() {
    deltaTime_ = 0;
    unscaledDeltaTime_ = 0;
    timeScale_ = 1;
    time_ = 0;
    unscaledTime_ = 0;
    frameCount_ = 0;
    targetFrameRate_ = -1;
}

}  // namespace engine
