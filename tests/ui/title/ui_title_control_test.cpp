// The title's hidden layout and its staggered slides, all on real time (the run may be frozen): the
// buttons start 0.05 s apart, the prompt starts after 0.7 s and is in place at 1.1 s, a hide switches the
// title off once the blinder has faded, and a show on a shown title moves nothing.
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "tests/ui/screens_fixture.h"

namespace uitest {
namespace {

class TitleScreen : public ScreensFixture {
protected:
    engine::UIImage* Blinder() { return Title()->blinder->sceneObject().Get<engine::UIImage>(); }
};

TEST_F(TitleScreen, CreationPutsEverythingInItsHiddenPlace) {
    UI_titleControl* t = Title();
    EXPECT_EQ(t->titlePosition(), kTitleDesign);
    EXPECT_EQ(t->tapPosition(), kTapDesign);
    EXPECT_EQ(t->titleImage->anchoredPosition, engine::Vec2(kTitleDesign.x, 500));
    EXPECT_EQ(t->taptostart->anchoredPosition, engine::Vec2(kTapDesign.x, -320));
    EXPECT_EQ(Blinder()->color, UI_titleControl::kBlinderHidden);
    for (engine::UIRect* b : t->bottomButtons) EXPECT_EQ(b->anchoredPosition, engine::Vec2(0, -500));
}

TEST_F(TitleScreen, ShowStaggersTheButtonsAndDelaysThePromptOnRealTime) {
    engine::Time::SetTimeScale(0);
    UI_titleControl* t = Title();
    Frames();  // Start: Show
    // Frame by frame in real seconds since Show.
    float since = 0;
    bool lastStarted = false, tapStarted = false;
    float lastStart = -1, tapStart = -1, tapArrive = -1;
    for (int i = 0; i < 60; ++i) {
        Frames();
        since += kFrame;
        if (!lastStarted && t->bottomButtons.back()->anchoredPosition.y > -500) {
            lastStarted = true;
            lastStart = since;
        }
        if (!tapStarted && t->taptostart->anchoredPosition != engine::Vec2(kTapDesign.x, -320)) {
            tapStarted = true;
            tapStart = since;
        }
        if (tapArrive < 0 && t->taptostart->anchoredPosition == kTapDesign) tapArrive = since;
    }
    EXPECT_NEAR(lastStart, 0.25f, 2 * kFrame) << "the sixth button starts 0.25 s after the first";
    EXPECT_NEAR(tapStart, 0.7f, 2 * kFrame);
    EXPECT_NEAR(tapArrive, 1.1f, 2 * kFrame);
    EXPECT_EQ(t->titleImage->anchoredPosition, kTitleDesign);
    for (engine::UIRect* b : t->bottomButtons) EXPECT_FLOAT_EQ(b->anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(Blinder()->color.a, 0.3f);
    EXPECT_FLOAT_EQ(t->bottomButtons[3]->anchoredPosition.x, 0) << "the buttons' X is 0, not the designer X";

    // Shown again: nothing visible moves.
    t->Show();
    for (int i = 0; i < 60; ++i) {
        Frames();
        EXPECT_EQ(t->titleImage->anchoredPosition, kTitleDesign);
        EXPECT_EQ(t->taptostart->anchoredPosition, kTapDesign);
    }
}

TEST_F(TitleScreen, HideSlidesOutAndSwitchesTheTitleOffAfterTheBlinderFade) {
    Seconds(1.5f);
    UI_titleControl* t = Title();
    engine::Time::SetTimeScale(0);
    t->Hide();
    Seconds(0.2f);
    EXPECT_TRUE(t->sceneObject().activeSelf());
    Seconds(0.15f);
    EXPECT_FALSE(t->sceneObject().activeSelf());
    EXPECT_FALSE(t->blinder->sceneObject().activeSelf());
    Seconds(0.3f);  // the slides finish on the inactive title
    EXPECT_EQ(t->titleImage->anchoredPosition, engine::Vec2(kTitleDesign.x, 500));
    EXPECT_EQ(t->taptostart->anchoredPosition, engine::Vec2(kTapDesign.x, -320));
    for (engine::UIRect* b : t->bottomButtons) EXPECT_FLOAT_EQ(b->anchoredPosition.y, -500);

    t->Show();
    EXPECT_TRUE(t->sceneObject().activeSelf());
    EXPECT_TRUE(t->blinder->sceneObject().activeSelf());
}

TEST_F(TitleScreen, AShowRightAfterAHideKeepsTheTitleOn) {
    Seconds(1.5f);
    UI_titleControl* t = Title();
    t->Hide();
    Seconds(0.1f);
    t->Show();
    Seconds(1.5f);
    EXPECT_TRUE(t->sceneObject().activeSelf());
    EXPECT_EQ(t->titleImage->anchoredPosition, kTitleDesign);
    EXPECT_FLOAT_EQ(Blinder()->color.a, 0.3f);
}

}  // namespace
}  // namespace uitest
