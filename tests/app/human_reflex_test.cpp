// The human brake hand: late by its reaction time, held at least its minimum, and a share of dangers missed.
#include "app/human_reflex.h"

#include <gtest/gtest.h>

namespace {

constexpr double kFrame = 1.0 / 45;

// The frames (from 0) on which the hand holds, for danger seen on frames [from, to).
std::vector<int> HeldFrames(const app::ReflexTimes& t, int from, int to, int frames, std::uint64_t seed = 1) {
    app::HumanReflex hand(t, kFrame, seed);
    std::vector<int> held;
    for (int f = 0; f < frames; ++f)
        if (hand.Frame(f >= from && f < to)) held.push_back(f);
    return held;
}

TEST(HumanReflexTest, BrakesLateAndHoldsAtLeastTheMinimum) {
    struct Case {
        double reaction, minHold;
        int from, to;
        int firstHeld, lastHeld;
    };
    const Case cases[] = {
        {0, 0, 10, 20, 10, 19},       // no delay, no minimum: exactly the danger
        {0.2, 0, 10, 20, 19, 28},     // 9 frames late, on and off
        {0, 0.2, 10, 11, 10, 18},     // one frame of danger still holds 9 frames
        {0.25, 0.2, 10, 30, 21, 40},  // late by 11 frames; a long danger outlasts the minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reaction << " s, hold " << c.minHold << " s");
        const std::vector<int> held = HeldFrames({c.reaction, c.minHold, 0}, c.from, c.to, 80);
        ASSERT_FALSE(held.empty());
        EXPECT_EQ(held.front(), c.firstHeld);
        EXPECT_EQ(held.back(), c.lastHeld);
        EXPECT_EQ(static_cast<int>(held.size()), c.lastHeld - c.firstHeld + 1);  // one press, no gaps
    }
}

TEST(HumanReflexTest, MissesTheirShareOfDangersAndAreReproducible) {
    EXPECT_TRUE(HeldFrames({0, 0, 1.0}, 5, 40, 60).empty());
    // Many separate dangers: about the share is missed, the same ones for the same seed.
    auto pressed = [](std::uint64_t seed) {
        app::HumanReflex hand({0, 0, 0.3}, kFrame, seed);
        int presses = 0;
        bool was = false;
        for (int f = 0; f < 2000 * 4; ++f) {
            const bool now = hand.Frame(f % 4 == 0);
            presses += now && !was;
            was = now;
        }
        return presses;
    };
    EXPECT_EQ(pressed(3), pressed(3));
    EXPECT_NEAR(pressed(3), 1400, 100);
}

TEST(HumanReflexTest, ResetForgetsWhatWasOnItsWay) {
    app::HumanReflex hand({0.2, 0, 0}, kFrame, 1);
    for (int f = 0; f < 5; ++f) hand.Frame(true);
    hand.Reset();
    for (int f = 0; f < 20; ++f) EXPECT_FALSE(hand.Frame(false)) << f;
}

}  // namespace
