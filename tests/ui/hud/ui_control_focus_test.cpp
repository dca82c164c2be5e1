// The focus rule: the record is saved on every loss; a return during a live run asks for a pause popup
// that the next Update opens, never a second one, and never during the continue offer or a game over.
#include "tests/ui/screens_fixture.h"

namespace uitest {
namespace {

class FocusRule : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        Frames(2);  // the title is up
    }
    void LoseAndRegain() {
        Focus(false);
        EXPECT_TRUE(UIControl::isPaused);
        Focus(true);
        EXPECT_FALSE(UIControl::isPaused);
    }
};

TEST_F(FocusRule, GainWithoutLossChangesNothing) {
    hud->StartGame();
    Frames(3);
    Focus(true);
    Frames(2);
    EXPECT_FALSE(UIControl::isPaused);
    EXPECT_FALSE(UIControl::requestPausePopup);
    EXPECT_EQ(Count("PausePopup"), 0);
    EXPECT_EQ(prefs.writes, 0);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(FocusRule, OnTheTitleTheRecordIsSavedAndNoPopupOpens) {
    DataControl::PREFS_VIBE = 0;  // a setting changed since the launch reaches storage now
    Focus(false);
    EXPECT_EQ(prefs.writes, 1);
    EXPECT_NE(prefs.values.at(data->KEY_PLAYER_DATA).find('%'), std::string::npos);
    Focus(true);
    Frames(2);
    EXPECT_FALSE(UIControl::isPaused);
    EXPECT_FALSE(UIControl::requestPausePopup);
    EXPECT_EQ(Count("PausePopup"), 0);
}

TEST_F(FocusRule, DuringARunTheReturnOpensOnePausePopupThatFreezesTheRun) {
    hud->StartGame();
    Frames(5);
    LoseAndRegain();
    EXPECT_EQ(prefs.writes, 1);
    // The focus hook only set the flag; the HUD's Update of that frame opened the popup.
    EXPECT_FALSE(UIControl::requestPausePopup);
    EXPECT_EQ(Count("PausePopup"), 1);
    EXPECT_EQ(StageControl::GAME_SPEED, 0);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // The popup hangs under the HUD.
    EXPECT_EQ(UI_pauseGamePopup::_instance->node().parent(), &hud->node());
}

TEST_F(FocusRule, WithAPausePopupAlreadyOpenNoSecondOneOpens) {
    hud->StartGame();
    Frames(5);
    LoseAndRegain();
    ASSERT_EQ(Count("PausePopup"), 1);
    LoseAndRegain();
    Frames();
    EXPECT_EQ(Count("PausePopup"), 1);
    EXPECT_FALSE(UIControl::requestPausePopup);
}

TEST_F(FocusRule, DuringTheContinueOfferAndAfterTheGameOverNoPopupOpens) {
    MakeVideoReady();
    hud->StartGame();
    Frames(5);
    stage->CheckGameOver();
    Frames(20);
    UI_GameRetryPopup* offer = Find<UI_GameRetryPopup>();
    ASSERT_NE(offer, nullptr);
    offer->WatchVideo();  // the video covers the game; the app loses focus under it
    Frames();
    LoseAndRegain();
    Frames(2);
    EXPECT_EQ(Count("PausePopup"), 0);
    EXPECT_EQ(engine::Time::timeScale(), 0);

    // Declined: the final game over runs at a tenth of the speed, still no pause popup.
    ads.CloseRewarded();
    Frames();
    offer->NoThanks();
    Seconds(0.5f);
    ASSERT_TRUE(stage->isGameover);
    LoseAndRegain();
    Frames(2);
    EXPECT_EQ(Count("PausePopup"), 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
}

}  // namespace
}  // namespace uitest
