// The back key through the HUD: the quit popup toggles on the title (a press during its closing fade does
// nothing), a run without popups ignores it, and an open pause popup closes in any state.
#include "tests/ui/screens_fixture.h"

namespace uitest {
namespace {

class BackKey : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        Frames(2);
    }
};

TEST_F(BackKey, TwiceOnTheTitleOpensThenClosesTheQuitPopup) {
    Back();
    EXPECT_EQ(Count("QuitPopup"), 1);
    UI_quitGamePopup* quit = UI_quitGamePopup::_instance.get();
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->node().parent(), &hud->node());
    Seconds(0.5f);

    Back();
    EXPECT_TRUE(quit->closing());
    EXPECT_EQ(Count("QuitPopup"), 1) << "still live during its 0.3 s fade";
    // A third press in the fade neither reopens nor closes twice.
    Seconds(0.1f);
    Back();
    EXPECT_EQ(Count("QuitPopup"), 1);
    Seconds(0.3f);
    EXPECT_EQ(Count("QuitPopup"), 0);
    EXPECT_FALSE(UI_quitGamePopup::_instance);
    EXPECT_FALSE(scene->quitRequested());

    // Gone: the next press opens a fresh one.
    Back();
    EXPECT_EQ(Count("QuitPopup"), 1);
}

TEST_F(BackKey, DuringARunWithNoPopupDoesNothing) {
    hud->StartGame();
    Frames(3);
    const int objects = static_cast<int>(scene->objectCount());
    Back();
    Frames();
    EXPECT_EQ(Count("QuitPopup"), 0);
    EXPECT_EQ(Count("PausePopup"), 0);
    EXPECT_EQ(stage->state, GameState::GAME);
    EXPECT_EQ(StageControl::GAME_SPEED, 1);
    EXPECT_LE(static_cast<int>(scene->objectCount()), objects + 2) << "only the run's own rails may appear";
}

TEST_F(BackKey, ClosesAnOpenPausePopupDuringARun) {
    hud->StartGame();
    Frames(3);
    Focus(false);
    Focus(true);
    ASSERT_EQ(Count("PausePopup"), 1);
    Seconds(0.5f);
    Back();
    EXPECT_TRUE(UI_pauseGamePopup::_instance->closing());
    EXPECT_EQ(Count("QuitPopup"), 0);
    Seconds(0.4f);
    EXPECT_EQ(Count("PausePopup"), 0);
    EXPECT_EQ(StageControl::GAME_SPEED, 1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(BackKey, DuringTheShopSlideOpensTheQuitPopupAfterItClosesTheShop) {
    Seconds(1.5f);
    hud->OpenSkins();
    EXPECT_FALSE(hud->ingameUI->activeSelf());
    UI_skinControl* shop = UI_skinControl::_instance;
    ASSERT_NE(shop, nullptr);
    Seconds(0.1f);
    ASSERT_FALSE(shop->isSeen);
    Back();  // in the slide: not the shop's yet, the title's quit popup opens
    EXPECT_EQ(Count("QuitPopup"), 1);
    EXPECT_TRUE(hud->skinUI->activeSelf());
    Back();  // and the second press closes it again
    Seconds(0.5f);
    EXPECT_EQ(Count("QuitPopup"), 0);
    ASSERT_TRUE(shop->isSeen);

    const int sounds = ButtonSounds();
    Back();  // fully shown: the key closes the shop and nothing else
    EXPECT_EQ(ButtonSounds(), sounds + 1) << "the shop's hide sounds";
    EXPECT_EQ(Count("QuitPopup"), 0);
    EXPECT_TRUE(Title()->sceneObject().activeSelf()) << "the title slides back in";
    Seconds(0.7f);
    EXPECT_FALSE(shop->isSeen);
    EXPECT_TRUE(hud->ingameUI->activeSelf()) << "the HUD group is back once the preview has shrunk";
    // Back on the title: the key is the quit popup's again.
    Back();
    EXPECT_EQ(Count("QuitPopup"), 1);
}

TEST_F(BackKey, TheReturnControlClosesTheShopAndShowsTheTitle) {
    Seconds(1.5f);
    hud->OpenSkins();
    Seconds(0.5f);
    ASSERT_FALSE(Title()->sceneObject().activeSelf());
    hud->HideSkinUI();
    Seconds(1.5f);
    EXPECT_TRUE(Title()->sceneObject().activeSelf());
    EXPECT_FALSE(UI_skinControl::_instance->isSeen);
    EXPECT_EQ(Title()->titleImage->anchoredPosition, kTitleDesign);
}

}  // namespace
}  // namespace uitest
