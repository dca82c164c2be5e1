// UI tween helpers: unscaled by default so popups animate at time scale 0, every property they drive,
// scaled on request, and no touching an element whose component or object is gone.
#include <gtest/gtest.h>

#include "ui_test_helpers.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class UITweens : public uitest::UIFixture {};

TEST_F(UITweens, RunOnUnscaledTimeAtTimeScaleZero) {
    auto* frame = uitest::Element(scene, nullptr, "gaugeFrame", {0, 1400}, {600, 400});
    auto* rect = frame->Get<engine::UIRect>();
    auto* bg = frame->Add<engine::UIImage>();
    bg->color = engine::Color(0, 0, 0, 0);
    auto* label = frame->Add<engine::UIText>();
    frame->node().SetLocalScale(Vec3(0));
    engine::Time::SetTimeScale(0);  // the run is frozen behind the continue offer

    bool dropped = false;
    engine::ui::TweenAnchorPosY(*rect, 404, 0.3f).SetEase(engine::Ease::OutBounce).OnComplete([&] {
        dropped = true;
    });
    engine::ui::TweenAnchorPosX(*rect, 100, 0.3f);
    engine::ui::TweenColor(*bg, engine::Color(0, 0, 0, 0.4f), 0.3f);
    engine::ui::TweenColor(*label, engine::Color(1, 0, 0, 1), 0.3f);
    engine::ui::TweenScale(*rect, 1.0f, 0.3f);
    engine::ui::TweenPivot(*rect, Vec2(0.5f, 0), 0.3f);
    for (int i = 0; i < 20; ++i) scene.Frame(0.02f);  // 0.4 s of real time

    EXPECT_TRUE(dropped);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 404);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 100);
    EXPECT_FLOAT_EQ(bg->color.a, 0.4f);
    EXPECT_EQ(label->color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(frame->node().localScale(), Vec3(1));
    EXPECT_EQ(rect->pivot, Vec2(0.5f, 0));

    // Vertical scale only (the shop curtain), and both axes of position at once.
    engine::ui::TweenScaleY(*rect, 0.0f, 0.3f);
    engine::ui::TweenAnchorPos(*rect, Vec2(0, -500), 0.4f).SetEase(engine::Ease::OutExpo);
    for (int i = 0; i < 20; ++i) scene.Frame(0.02f);
    EXPECT_EQ(frame->node().localScale(), Vec3(1, 0, 1));
    EXPECT_EQ(rect->anchoredPosition, Vec2(0, -500));
}

TEST_F(UITweens, ScaledOnRequestAndHarmlessAfterTheTargetIsGone) {
    auto* a = uitest::Element(scene, nullptr, "a", {0, 0}, {10, 10});
    engine::Time::SetTimeScale(0);
    engine::ui::TweenAnchorPosY(*a->Get<engine::UIRect>(), 100, 0.1f).SetUnscaled(false);
    for (int i = 0; i < 10; ++i) scene.Frame(0.02f);
    EXPECT_FLOAT_EQ(a->Get<engine::UIRect>()->anchoredPosition.y, 0);  // frozen with the game

    engine::Time::SetTimeScale(1);
    auto* b = uitest::Element(scene, nullptr, "b", {0, 0}, {10, 10});
    auto* image = b->Add<engine::UIImage>();
    bool completed = false;
    engine::ui::TweenColor(*image, engine::Color::Black(), 0.3f).OnComplete([&] { completed = true; });
    scene.Frame(0.02f);
    engine::Destroy(image);  // the component goes, its object stays
    scene.Frame(0.02f);
    for (int i = 0; i < 20; ++i) scene.Frame(0.02f);  // ASan would catch a write to the removed image
    EXPECT_TRUE(completed);  // the object lives on, so the tween runs out (touching nothing)

    bool movedCompleted = false;
    engine::ui::TweenAnchorPosY(*b->Get<engine::UIRect>(), 50, 1.0f).OnComplete([&] {
        movedCompleted = true;
    });
    engine::Destroy(b);
    for (int i = 0; i < 60; ++i) scene.Frame(0.02f);
    EXPECT_EQ(scene.tweens().activeCount(), 0u);  // died with its object
    EXPECT_FALSE(movedCompleted);
}

}  // namespace
