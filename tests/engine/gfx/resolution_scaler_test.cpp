// The world's render scale follows the frames' work: down as far as the pixels need when the slowest fifth
// of a while's frames run long, back up only when the next scale would still fit comfortably, and never on
// times that are no measure.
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

TEST(ResolutionScalerTest, LongFramesLowerTheScaleAsFarAsThePixelsNeedUntilTheyFit) {
    struct Case {
        double fixed, fill;    // shares of the budget at full scale
        float first, settles;  // the scale after the first window, and where it stays
    };
    // 0.1 + 1.2 s²: 1.3 at full scale; all pixels, 0.35 would need s = 0.52: half scale at once (0.4).
    // 0.05 + 0.8 s²: 0.85, so 0.6 at once (0.34), not 0.75 (0.5 would be over the aim).
    // 0.2 + 0.35 s²: 0.55, one step to 0.75 (0.40).
    // 0.3 + 0.5 s²: 0.8, so 0.6; the fixed part leaves 0.48 there, and the next window goes to 0.5 (0.43).
    // 0.3 + 2.0 s²: still 0.8 at half scale: it stops at the lowest step.
    for (const Case c :
         {Case{0.1, 1.2, 0.5f, 0.5f}, Case{0.05, 0.8, 0.6f, 0.6f}, Case{0.2, 0.35, 0.75f, 0.75f},
          Case{0.3, 0.5, 0.6f, 0.5f}, Case{0.3, 2.0, 0.5f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.fixed << " + " << c.fill << " s²");
        ResolutionScaler s;
        FeedFrames(s, c.fixed, c.fill, ResolutionScaler::kWindow - 1);
        EXPECT_EQ(s.scale(), 1.0f) << "no decision before a whole window is measured";
        FeedFrames(s, c.fixed, c.fill, 1);
        EXPECT_EQ(s.scale(), c.first);
        FeedFrames(s, c.fixed, c.fill, ResolutionScaler::kWindow * 20);
        EXPECT_EQ(s.scale(), c.settles);
    }
}

TEST(ResolutionScalerTest, AStepThatDoesNotMakeFramesQuickerIsTakenBack) {
    // Frames bound by something else than pixels: a lower scale would only blur the world.
    ResolutionScaler s;
    FeedFrames(s, 0.9, 0.05, ResolutionScaler::kWindow);
    ASSERT_LT(s.scale(), 1.0f);
    FeedFrames(s, 0.9, 0.05, ResolutionScaler::kWindow);
    EXPECT_EQ(s.scale(), 1.0f) << "back at once";
    FeedFrames(s, 0.9, 0.05, ResolutionScaler::kHoldOff - ResolutionScaler::kWindow);
    EXPECT_EQ(s.scale(), 1.0f) << "and not tried again for a while";
    FeedFrames(s, 0.9, 0.05, ResolutionScaler::kWindow);
    EXPECT_LT(s.scale(), 1.0f) << "then tried once more";

    // From a lower step the same: back to the step it came down from, not to full scale.
    ResolutionScaler t;
    FeedFrames(t, 0.05, 0.8, ResolutionScaler::kWindow);
    ASSERT_EQ(t.scale(), 0.6f);
    Feed(t, 0.7, ResolutionScaler::kWindow);  // now slow for another reason
    ASSERT_EQ(t.scale(), 0.5f);
    Feed(t, 0.7, ResolutionScaler::kWindow);
    EXPECT_EQ(t.scale(), 0.6f);
}

TEST(ResolutionScalerTest, SlowFramesInAFifthOfAWindowChangeNothing) {
    struct Case {
        int slow;  // frames of three budgets in each window, among frames of 0.3
        bool lowers;
    };
    // A spawn, a glyph bake or another program taking the cores now and then is no reason to blur the
    // world; slow frames in more than a fifth of a window are what a steady frame rate must answer to.
    const int tolerated = ResolutionScaler::kWindow - 1 - ResolutionScaler::kJudged;
    for (const Case c : {Case{1, false}, Case{tolerated, false}, Case{tolerated + 1, true},
                         Case{ResolutionScaler::kWindow / 2 + 1, true}}) {
        ResolutionScaler s;
        bool lowered = false;
        for (int w = 0; w < 10; ++w) {
            Feed(s, 3.0, c.slow);
            Feed(s, 0.3, ResolutionScaler::kWindow - c.slow);
            lowered = lowered || s.scale() < 1.0f;
        }
        EXPECT_EQ(lowered, c.lowers) << c.slow << " slow frames a window";
    }
    // Where in the window the slow frames fall does not matter: only how many there are.
    ResolutionScaler s;
    Feed(s, 0.3, ResolutionScaler::kWindow - tolerated - 1);
    Feed(s, 3.0, tolerated + 1);
    EXPECT_LT(s.scale(), 1.0f);
}

TEST(ResolutionScalerTest, TheScaleRisesOnlyWhenTheNextStepWouldFit) {
    struct Case {
        double share;  // of the budget, at the lowered scale
        bool rises;
    };
    // A full-scale share of 1 goes to half scale at once; 0.6 draws 1.44 times its pixels: 0.15 becomes
    // 0.22 (fits), 0.25 becomes 0.36 (not).
    for (const Case c : {Case{0.15, true}, Case{0.25, false}, Case{0.4, false}}) {
        ResolutionScaler s;
        Feed(s, 1.0, ResolutionScaler::kWindow);
        ASSERT_EQ(s.scale(), 0.5f);
        Feed(s, c.share, ResolutionScaler::kRiseWait - ResolutionScaler::kWindow);
        EXPECT_EQ(s.scale(), 0.5f) << "no rise before the wait: " << c.share;
        Feed(s, c.share, ResolutionScaler::kWindow * 2);
        EXPECT_EQ(s.scale(), c.rises ? 0.6f : 0.5f) << c.share;
    }
}

TEST(ResolutionScalerTest, TheWayUpGrowsOnlyThePixelShareTheLastStepDownMeasured) {
    // 0.25 + 0.45 s²: 0.7 at full scale goes to 0.6 (0.41); the two windows say 0.45 of the 0.7 is pixels.
    ResolutionScaler s;
    FeedFrames(s, 0.25, 0.45, ResolutionScaler::kWindow * 2);
    ASSERT_EQ(s.scale(), 0.6f);
    EXPECT_NEAR(s.pixelShare(), 0.45 / 0.7, 1e-6);
    // The machine quietens: 0.05 + 0.45 s² is 0.21 at 0.6. Grown as if it were all pixels it would be 0.33
    // at 0.75 and stay; with its fixed part it is 0.26, so the world gets sharper again. At 0.75 (0.30)
    // full scale would be 0.42, over the line: it stays there.
    FeedFrames(s, 0.05, 0.45, ResolutionScaler::kRiseWait * 4);
    EXPECT_EQ(s.scale(), 0.75f);

    struct Case {
        double first, second;  // the judged share before and after a step down from full scale to half
        double pixelShare;
    };
    // 1.0 then 0.4 at half scale: 0.8 of the frame is pixels; 1.0 then 0.2 would make the fixed part
    // negative (noise): all pixels, the cautious way up; a step that did not pay teaches nothing.
    for (const Case c : {Case{1.0, 0.4, 0.8}, Case{1.0, 0.2, 1.0}, Case{1.0, 0.95, 1.0}}) {
        ResolutionScaler t;
        Feed(t, c.first, ResolutionScaler::kWindow);
        ASSERT_EQ(t.scale(), 0.5f);
        Feed(t, c.second, ResolutionScaler::kWindow);
        EXPECT_NEAR(t.pixelShare(), c.pixelShare, 1e-6) << c.first << " then " << c.second;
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
    ASSERT_LT(s.pixelShare(), 1.0);
    s.Reset();
    EXPECT_EQ(s.scale(), 1.0f);
    EXPECT_EQ(s.pixelShare(), 1.0) << "and nothing learnt is kept";
    Feed(s, 2.0, ResolutionScaler::kWindow - 1);
    EXPECT_EQ(s.scale(), 1.0f) << "the old window's frames are gone";
}

}  // namespace
