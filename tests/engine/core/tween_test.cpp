// Tweens and easing curves: end points, a few reference values, delays, unscaled time, completion and
// dying with the target.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.h"

namespace {

using engine::Ease;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_FLOAT_EQ(engine::EvaluateEase(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_FLOAT_EQ(engine::EvaluateEase(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    }
}

TEST(Easing, ReferenceValues) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},   {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},     {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(engine::EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
    }
}

class Tweens : public ::testing::Test {
protected:
    void SetUp() override { engine::Time::Reset(); }
};

TEST_F(Tweens, FromValueIsReadWhenTheDelayEnds) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("o");
    float value = 0;
    bool done = false;
    engine::TweenTo<float>(
        obj, [&] { return value; }, [&](const float& v) { value = v; }, 10.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnComplete([&] { done = true; });
    scene.Frame(0.25f);
    value = 5;  // changed during the delay: the tween starts from here
    scene.Frame(0.25f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    scene.Frame(0.25f);
    EXPECT_NEAR(value, 7.5f, 1e-4f);
    EXPECT_FALSE(done);
    scene.Frame(0.25f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_TRUE(done);
}

TEST_F(Tweens, UnscaledTweensRunAtTimeScaleZeroAndScaledOnesWait) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("o");
    float scaled = 0, unscaled = 0;
    engine::TweenTo<float>(
        obj, [&] { return scaled; }, [&](const float& v) { scaled = v; }, 1.0f, 0.3f);
    engine::TweenTo<float>(
        obj, [&] { return unscaled; }, [&](const float& v) { unscaled = v; }, 1.0f, 0.3f)
        .SetUnscaled();
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 20; ++i) scene.Frame(1.0f / 45);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
}

TEST_F(Tweens, ATweenDiesWithItsTarget) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("o");
    float value = 0;
    bool done = false;
    auto t = engine::TweenTo<float>(
                 obj, [&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 1.0f)
                 .OnComplete([&] { done = true; });
    scene.Frame(0.1f);
    const float mid = value;
    engine::Destroy(obj);
    scene.Frame(0.1f);
    EXPECT_FALSE(t.active());
    for (int i = 0; i < 20; ++i) scene.Frame(0.1f);
    EXPECT_FALSE(done);
    EXPECT_LT(value, 1.0f);
    EXPECT_GT(value, mid - 1e-6f);
}

TEST_F(Tweens, KillWithCompleteJumpsToTheEnd) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("o");
    engine::Vec2 pos(0, 0);
    int completions = 0;
    auto t = engine::TweenTo<engine::Vec2>(
                 obj, [&] { return pos; }, [&](const engine::Vec2& v) { pos = v; }, engine::Vec2(3, 4), 1.0f)
                 .OnComplete([&] { ++completions; });
    t.Kill(true);
    EXPECT_EQ(pos, engine::Vec2(3, 4));
    EXPECT_EQ(completions, 1);
    t.Kill(true);
    EXPECT_EQ(completions, 1);
}

TEST(Gradient, BlendsBetweenKeysAndHoldsTheEnds) {
    engine::Gradient g({{engine::Color(1, 0, 0), 0.0f}, {engine::Color(0, 0, 1), 1.0f}},
                       {{1.0f, 0.0f}, {0.0f, 1.0f}});
    const engine::Color mid = g.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    EXPECT_EQ(g.Evaluate(-1.0f), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(2.0f), engine::Color(0, 0, 1, 0));
}

TEST(Event, CallsEveryListenerInOrder) {
    engine::Event<int> e;
    std::vector<int> seen;
    e.AddListener([&](int v) { seen.push_back(v); });
    e.AddListener([&](int v) { seen.push_back(v * 10); });
    e.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 20}));
    e.RemoveAllListeners();
    e.Invoke(3);
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
