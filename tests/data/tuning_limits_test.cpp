// The bounds tuning values are held to where the game uses them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/TuningLimits.h"

namespace {

// Runs ordinary, zero, negative, tiny, huge, infinite and NaN inputs through the bounding
// functions and compares the results with the limits in tuning_limits. Each call takes one float
// and returns the bounded value, so the cases need no setup or order.
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(TuningLimits, EveryKindOfValueLandsInsideItsBounds) {
    using namespace tuning_limits;
    struct Case {
        float in;
        float speed, signedSpeed, divisor, delay, ratio;
    };
    // 0.0005 separates the two time bounds: a divisor is raised to kShortestTime, while a delay
    // may go down to 0. Ordered comparisons with NaN are false, so it needs a defined result, here
    // the same as for 0.
    const Case cases[] = {
        {25, 25, 25, 25, 25, 25},
        {0, 0, 0, kShortestTime, 0, 0},
        {-1, 0, -1, kShortestTime, 0, 0},
        {0.0005f, 0.0005f, 0.0005f, kShortestTime, 0.0005f, 0.0005f},
        {1e38f, kMaxSpeed, kMaxSpeed, kLongestTime, kLongestTime, kMaxRatio},
        {-1e38f, 0, -kMaxSpeed, kShortestTime, 0, 0},
        {kInf, kMaxSpeed, kMaxSpeed, kLongestTime, kLongestTime, kMaxRatio},
        {kNaN, 0, 0, kShortestTime, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Speed(c.in), c.speed);
        EXPECT_EQ(SignedSpeed(c.in), c.signedSpeed);
        EXPECT_EQ(Divisor(c.in), c.divisor);
        EXPECT_EQ(Delay(c.in), c.delay);
        EXPECT_EQ(Ratio(c.in), c.ratio);
    }
    // What the run derives from the extremes stays finite: the steepest rate and the fastest frame.
    EXPECT_TRUE(std::isfinite(Ratio(kInf) / Divisor(0)));
    // With a divisor of 0 this would be 0 * infinity, which is NaN.
    EXPECT_TRUE(std::isfinite(0.0f * (1.0f / Divisor(kNaN))));
}

TEST(TuningLimits, WholeCountsStayInsideInt) {
    using tuning_limits::WholeCount;
    const int kMax = std::numeric_limits<int>::max();
    EXPECT_EQ(WholeCount(150), 150);
    EXPECT_EQ(WholeCount(2.9f), 2);
    EXPECT_EQ(WholeCount(999999), 999999);
    EXPECT_EQ(WholeCount(-5.5f), 0);
    EXPECT_EQ(WholeCount(kNaN), 0);
    // Converting a float outside int's range is undefined, so 2^31 and above must not reach a
    // plain cast. Floats just below 2^31 are 128 apart, which gives 2147483520.
    EXPECT_EQ(WholeCount(2147483520.0f), 2147483520);  // the largest float below 2^31
    EXPECT_EQ(WholeCount(2147483648.0f), kMax);
    EXPECT_EQ(WholeCount(1e38f), kMax);
    EXPECT_EQ(WholeCount(kInf), kMax);
}

}  // namespace
