// The bounds the game holds tuning values to where it uses them. The tuning set keeps what the developer
// panel stored (a failed parse stores 0, a tester may type 1e38); every reader that divides by a value,
// loops on it or turns it into an int goes through one of these, so no edit can make a NaN, an infinity,
// an endless loop or an out-of-range conversion.
#pragma once

namespace tuning_limits {

// Fastest speed a tuning value may give (units/s): ten times the default top speed. At this speed and 45
// frames per second a frame covers under six rails.
inline constexpr float kMaxSpeed = 250.0f;
// Shortest time a divisor may stand for (s). A zero or negative time means "at once": well under one
// frame, so the target is reached in the frame itself, and 1 / kShortestTime stays finite.
inline constexpr float kShortestTime = 0.001f;
// Longest time or gauge size the run uses (s): an hour.
inline constexpr float kLongestTime = 3600.0f;
// Largest braking ratio: even at the shortest time to top speed the drain rate stays finite.
inline constexpr float kMaxRatio = 1000.0f;

// A speed from 0 to kMaxSpeed; not a number gives 0.
float Speed(float value);
// A speed that may point either way, from -kMaxSpeed to kMaxSpeed; not a number gives 0.
float SignedSpeed(float value);
// A time or gauge size that is divided by: kShortestTime to kLongestTime; zero, negative and not a number
// give kShortestTime.
float Divisor(float value);
// A waiting time from 0 to kLongestTime; not a number gives 0.
float Delay(float value);
// A ratio from 0 to kMaxRatio; not a number gives 0.
float Ratio(float value);
// A count truncated to an int from 0 up to the largest int; not a number gives 0.
int WholeCount(float value);

}  // namespace tuning_limits
