// Rumble without a controller is "not supported" and plays nothing; the patterns are well-formed and
// ordered by strength, failure being the long multi-pulse one.
#include "engine/input/sdl_rumble.h"

#include <gtest/gtest.h>

namespace {

TEST(RumbleTest, WithoutAControllerNothingIsSupportedOrPlayed) {
    engine::Rumble rumble;
    EXPECT_EQ(rumble.controllerCount(), 0);
    EXPECT_FALSE(rumble.IsSupported());
    for (auto kind : {engine::RumbleKind::Light, engine::RumbleKind::Medium, engine::RumbleKind::Heavy,
                      engine::RumbleKind::Failure}) {
        EXPECT_FALSE(rumble.Play(kind));
    }
    rumble.Update(1000);  // nothing pending: harmless
    rumble.ControllerRemoved(12345);
    EXPECT_EQ(rumble.controllerCount(), 0);
}

TEST(RumbleTest, PatternsGrowInStrengthAndFailureLastsLongest) {
    auto energy = [](engine::RumbleKind k) {
        float e = 0;
        for (const auto& p : engine::Rumble::Pattern(k)) {
            EXPECT_GT(p.milliseconds, 0);
            EXPECT_GE(p.pauseAfter, 0);
            EXPECT_GE(p.low, 0.0f);
            EXPECT_LE(p.high, 1.0f);
            e += (p.low + p.high) * static_cast<float>(p.milliseconds);
        }
        return e;
    };
    EXPECT_LT(energy(engine::RumbleKind::Light), energy(engine::RumbleKind::Medium));
    EXPECT_LT(energy(engine::RumbleKind::Medium), energy(engine::RumbleKind::Heavy));
    EXPECT_LT(energy(engine::RumbleKind::Heavy), energy(engine::RumbleKind::Failure));
    EXPECT_GT(engine::Rumble::Pattern(engine::RumbleKind::Failure).size(), 1u);
}

}  // namespace
