// The world's render scale follows the frames' work: down a step when frames run long for a while, back up
// only when the next scale would still fit comfortably, and never on times that are no measure.
#include "engine/gfx/resolution_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::ResolutionScaler;

constexpr double kBudget = 1.0 / 45;

void Feed(ResolutionScaler& s, double share, int frames) {
    for (int i = 0; i < frames; ++i) s.Report(share * kBudget, kBudget);
}

// Frames whose cost is partly fixed and partly the world's pixels (shares of the budget at full scale).
void FeedFrames(ResolutionScaler& s, double fixed, double fill, int frames) {
    for (int i = 0; i < frames; ++i) {
        const double scale = s.scale();
        s.Report((fixed + fill * scale * scale) * kBudget, kBudget);
    }
}

TEST(ResolutionScalerTest, LongFramesLowerTheScaleOneStepPerWindowUntilTheyFit) {
    struct Case {
        double fixed, fill;
        float settles;
    };
    // 0.1 + 1.2 s²: 1.3 at full scale, 0.97 at 0.85, 0.69 at 0.7, 0.53 at 0.6, which fits.
    // 0.3 + 2.0 s²: still 0.8 at half scale: it stops at the lowest step.
    for (const Case c :
         {Case{0.1, 1.2, ResolutionScaler::kSteps[3]}, Case{0.3, 2.0, ResolutionScaler::kSteps.back()}}) {
        ResolutionScaler s;
        FeedFrames(s, c.fixed, c.fill, ResolutionScaler::kWindow - 1);
        EXPECT_EQ(s.scale(), 1.0f) << "no decision before a whole window is measured";
        FeedFrames(s, c.fixed, c.fill, 1);
        EXPECT_EQ(s.scale(), ResolutionScaler::kSteps[1]);
        FeedFrames(s, c.fixed, c.fill, ResolutionScaler::kWindow * 20);
        EXPECT_EQ(s.scale(), c.settles) << c.fixed << " + " << c.fill;
    }
}

TEST(ResolutionScalerTest, AStepThatDoesNotMakeFramesQuickerIsTakenBack) {
    // Frames bound by something else than pixels: a lower scale would only blur the world.
    ResolutionScaler s;
    FeedFrames(s, 0.9, 0.05, ResolutionScaler::kWindow);
    ASSERT_EQ(s.scale(), ResolutionScaler::kSteps[1]);
    FeedFrames(s, 0.9, 0.05, ResolutionScaler::kWindow);
    EXPECT_EQ(s.scale(), 1.0f) << "back at once";
    FeedFrames(s, 0.9, 0.05, ResolutionScaler::kHoldOff - ResolutionScaler::kWindow);
    EXPECT_EQ(s.scale(), 1.0f) << "and not tried again for a while";
    FeedFrames(s, 0.9, 0.05, ResolutionScaler::kWindow);
    EXPECT_EQ(s.scale(), ResolutionScaler::kSteps[1]) << "then tried once more";
}

TEST(ResolutionScalerTest, OneSlowFrameAmongQuickOnesChangesNothing) {
    ResolutionScaler s;
    for (int w = 0; w < 10; ++w) {
        Feed(s, 3.0, 1);  // a spawn or a glyph bake
        Feed(s, 0.3, ResolutionScaler::kWindow - 1);
    }
    EXPECT_EQ(s.scale(), 1.0f);
}

TEST(ResolutionScalerTest, TheScaleRisesOnlyWhenTheNextStepWouldFit) {
    struct Case {
        double share;  // of the budget, at the lowered scale
        bool rises;
    };
    // At 0.85 the next step draws 1.38 times the pixels: 0.3 becomes 0.42 (fits), 0.4 becomes 0.55 (not).
    for (const Case c : {Case{0.3, true}, Case{0.4, false}, Case{0.55, false}}) {
        ResolutionScaler s;
        Feed(s, 1.0, ResolutionScaler::kWindow);
        ASSERT_EQ(s.scale(), ResolutionScaler::kSteps[1]);
        Feed(s, c.share, ResolutionScaler::kRiseWait - ResolutionScaler::kWindow);
        EXPECT_EQ(s.scale(), ResolutionScaler::kSteps[1]) << "no rise before the wait: " << c.share;
        Feed(s, c.share, ResolutionScaler::kWindow * 2);
        EXPECT_EQ(s.scale(), c.rises ? 1.0f : ResolutionScaler::kSteps[1]) << c.share;
    }
}

TEST(ResolutionScalerTest, TimesThatAreNoMeasureAreIgnored) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double work, budget;
    };
    for (const Case c : {Case{nan, kBudget}, Case{inf, kBudget}, Case{-1, kBudget}, Case{0, kBudget},
                         Case{0.05, 0}, Case{0.05, -kBudget}, Case{0.05, nan}, Case{0.05, inf}}) {
        ResolutionScaler s;
        for (int i = 0; i < ResolutionScaler::kWindow * 4; ++i) s.Report(c.work, c.budget);
        EXPECT_EQ(s.scale(), 1.0f) << c.work << " / " << c.budget;
        // and they do not spoil the average of the real times around them
        Feed(s, 0.3, ResolutionScaler::kWindow);
        EXPECT_EQ(s.scale(), 1.0f);
    }
}

TEST(ResolutionScalerTest, ResetReturnsToFullScale) {
    ResolutionScaler s;
    FeedFrames(s, 0.2, 2.0, ResolutionScaler::kWindow * 3);
    ASSERT_LT(s.scale(), 1.0f);
    s.Reset();
    EXPECT_EQ(s.scale(), 1.0f);
    Feed(s, 2.0, ResolutionScaler::kWindow - 1);
    EXPECT_EQ(s.scale(), 1.0f) << "the old window's frames are gone";
}

}  // namespace
