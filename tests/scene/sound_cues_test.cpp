// The sound cues' shaping: hits fall off with distance from the cart, the juggernaut's cue rises from its
// warning to its arrival (and fades when the cart outruns it), the screech follows the speed and is silent
// for a stopped cart; odd inputs (no top speed, not-a-number) give silence or a bounded level.
#include "scene/audio/SoundCues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(SoundCuesTest, HitsAreLouderNearTheCart) {
    EXPECT_EQ(SoundCues::Loudness(0), 1.0f);
    EXPECT_FLOAT_EQ(SoundCues::Loudness(5), 0.5f);
    float last = 1.0f;
    for (float d : {1.0f, 3.0f, 8.0f, 20.0f, 45.0f}) {
        SCOPED_TRACE(d);
        EXPECT_LT(SoundCues::Loudness(d), last);
        last = SoundCues::Loudness(d);
    }
    EXPECT_GT(SoundCues::Loudness(1000), 0.0f) << "far, but still heard";
    EXPECT_LE(SoundCues::Loudness(1000), 0.1f);
}

TEST(SoundCuesTest, TheJuggernautsCueRisesFromItsWarningToItsArrival) {
    struct Case {
        const char* name;
        bool sent;
        float progress;
        float level;
    };
    const Case cases[] = {
        {"braking briefly: nothing yet", false, 0.2f, 0.0f},
        {"at the warning share", false, SoundCues::kJuggernautWarnShare, 0.0f},
        {"about to be sent", false, 1.0f, 0.6f},
        {"just sent", true, 0.0f, 0.6f},
        {"half way", true, 0.5f, 0.8f},
        {"arriving", true, 1.0f, 1.0f},
        {"past the cart", true, 3.0f, 1.0f},
        {"outrun by the cart", true, -0.5f, 0.3f},
        {"left far behind", true, -4.0f, 0.0f},
        {"not a number", true, kNaN, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(SoundCues::JuggernautSteer(c.sent, c.progress).level, c.level, 1e-5f);
    }
    // Rising, level and pitch, the whole way.
    SoundCues::Steer last = SoundCues::JuggernautSteer(false, 0.5f);
    for (int i = 0; i <= 20; ++i) {
        const bool sent = i > 10;
        const auto now = SoundCues::JuggernautSteer(sent, sent ? (i - 10) / 10.0f : 0.5f + i / 20.0f);
        EXPECT_GE(now.level, last.level) << i;
        EXPECT_GE(now.pitch, last.pitch) << i;
        last = now;
    }
}

TEST(SoundCuesTest, TheScreechFollowsTheSpeedAndAStoppedCartIsSilent) {
    struct Case {
        float speed, top;
        bool heard;
    };
    const Case cases[] = {{0, 25, false}, {1.4f, 25, false}, {1.5f, 25, true},  {25, 25, true},
                          {50, 25, true}, {10, 0, false},    {kNaN, 25, false}, {10, kNaN, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " of " << c.top);
        const auto s = SoundCues::BrakeSteer(c.speed, c.top);
        EXPECT_EQ(s.level > 0, c.heard);
        EXPECT_LE(s.level, 1.0f);
        EXPECT_TRUE(std::isfinite(s.pitch));
    }
    EXPECT_LT(SoundCues::BrakeSteer(5, 25).level, SoundCues::BrakeSteer(20, 25).level);
    EXPECT_LT(SoundCues::BrakeSteer(5, 25).pitch, SoundCues::BrakeSteer(20, 25).pitch);
}

}  // namespace
