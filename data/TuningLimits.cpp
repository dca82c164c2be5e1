// The tuning bounds (see TuningLimits.h).
#include "data/TuningLimits.h"

#include <cmath>
#include <limits>

namespace tuning_limits {
namespace {

// Clamps with NaN going to the given fallback (std::clamp would pass it through).
float Bounded(float value, float low, float high, float notANumber) {
    if (std::isnan(value)) return notANumber;
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

}  // namespace

float Speed(float value) {
    return Bounded(value, 0.0f, kMaxSpeed, 0.0f);
}

float SignedSpeed(float value) {
    return Bounded(value, -kMaxSpeed, kMaxSpeed, 0.0f);
}

float Divisor(float value) {
    return Bounded(value, kShortestTime, kLongestTime, kShortestTime);
}

float Delay(float value) {
    return Bounded(value, 0.0f, kLongestTime, 0.0f);
}

float Ratio(float value) {
    return Bounded(value, 0.0f, kMaxRatio, 0.0f);
}

int WholeCount(float value) {
    if (!(value > 0)) return 0;  // negative, zero and NaN
    // The largest float below 2^31 converts exactly; anything at or above 2^31 is out of int's range.
    constexpr float kTwoPow31 = 2147483648.0f;
    if (value >= kTwoPow31) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

}  // namespace tuning_limits
