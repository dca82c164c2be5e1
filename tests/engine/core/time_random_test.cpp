// The clock and the one random generator.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/core.h"

namespace {

// Checks the clock's limits and the mapping from raw random bits to ranges, mostly through tables
// of inputs and expected results. A frame time is first held between 0 and 1/3 s, then scaled: 2 s
// at scale 0.5 gives 1/3 unscaled and 1/6 scaled. The range tests feed in fixed bits to hit the
// ends, and seeding makes the drawn values repeatable.
TEST(Time, FrameTimeIsClampedThenScaled) {
    engine::Time::Reset();
    struct Case {
        float unscaled, scale, expectUnscaled, expectDelta;
    } cases[] = {
        {1.0f / 45, 1.0f, 1.0f / 45, 1.0f / 45}, {1.0f / 45, 0.1f, 1.0f / 45, 0.1f / 45},
        {1.0f / 45, 0.0f, 1.0f / 45, 0.0f},      {2.0f, 1.0f, 1.0f / 3, 1.0f / 3},
        {2.0f, 0.5f, 1.0f / 3, 1.0f / 6},        {-1.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        engine::Time::SetTimeScale(c.scale);
        engine::Time::Advance(c.unscaled);
        EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), c.expectUnscaled);
        EXPECT_FLOAT_EQ(engine::Time::deltaTime(), c.expectDelta);
    }
    engine::Time::Reset();
}

TEST(Random, FloatRangeReachesBothEnds) {
    struct Case {
        std::uint32_t bits;
        float a, b, expected;
    } cases[] = {
        {0u, -1.0f, 0.0f, -1.0f},
        {0xFFFFFFFFu, -1.0f, 0.0f, 0.0f},
        {0xFFFFFF00u, 2.0f, 5.0f, 5.0f},
        {0x00000000u, 2.0f, 5.0f, 2.0f},
    };
    // Unlike in the integer range, b itself can be reached; the comparison allows a few units of
    // float rounding.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(engine::Random::FloatFromBits(c.bits, c.a, c.b), c.expected);
}

TEST(Random, IntRangeNeverDrawsTheUpperBound) {
    struct Case {
        std::uint32_t bits;
        int a, b, expected;
    } cases[] = {
        {0u, 0, 100, 0},        {0xFFFFFFFFu, 0, 100, 99}, {0xFFFFFFFFu, -1, 1, 0},
        {0u, -1, 1, -1},        {0xFFFFFFFFu, 5, 5, 5},    {0u, 5, 6, 5},
        {0xFFFFFFFFu, 5, 6, 5},
    };
    // The largest bits give b - 1, so 99 for 0 to 100; the empty range 5 to 5 gives 5.
    for (const auto& c : cases) EXPECT_EQ(engine::Random::IntFromBits(c.bits, c.a, c.b), c.expected);

    engine::Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(engine::Random::Range(0, 4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

TEST(Random, ASeedReproducesTheSequence) {
    engine::Random::Seed(42);
    const float a = engine::Random::Value();
    const int b = engine::Random::Range(0, 1000);
    // The draws must follow in the same order as before, since both advance the one generator.
    engine::Random::Seed(42);
    EXPECT_EQ(engine::Random::Value(), a);
    EXPECT_EQ(engine::Random::Range(0, 1000), b);
}

}  // namespace
