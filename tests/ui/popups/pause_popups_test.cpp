// The pause, quit, more-games and plain game-over popups: the pause popup freezes on creation and resumes
// only once its dimmer has faded (0.3 s real time), changes nothing when the run is over or on the offer;
// the quit popup never touches the run and quits at once on confirm; the more-games popup opens the store
// address from the settings through the browser seam and removes itself.
#include "engine/ui/ui_image.h"
#include "platform/web.h"
#include "tests/ui/screens_fixture.h"

namespace uitest {
namespace {

class Popups : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        Frames(2);
    }
    UI_pauseGamePopup* OpenPause() {
        UIControl::requestPausePopup = true;
        Frames();
        return UI_pauseGamePopup::_instance.get();
    }
};

TEST_F(Popups, PauseResumesTheRunOnlyWhenItsDimmerHasFaded) {
    hud->StartGame();
    Frames(3);
    UI_pauseGamePopup* pause = OpenPause();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(StageControl::GAME_SPEED, 0);
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(pause->bg->color.a, 0.4f);
    EXPECT_FLOAT_EQ(pause->frame->localScale().x, 1);

    pause->OffPopup();
    Seconds(0.22f);
    EXPECT_FLOAT_EQ(pause->frame->localScale().x, 0) << "the panel shrinks in 0.2 s";
    EXPECT_EQ(engine::Time::timeScale(), 0) << "still frozen while the dimmer fades";
    pause->OffPopup();  // ignored
    Seconds(0.1f);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(StageControl::GAME_SPEED, 1);
    EXPECT_FALSE(UI_pauseGamePopup::_instance);
    EXPECT_EQ(Count("PausePopup"), 0);
}

TEST_F(Popups, PauseOverAFinishedRunOrTheOfferChangesNothing) {
    hud->StartGame();
    Frames(3);
    stage->CheckGameOver();  // no video: straight to the game over
    ASSERT_TRUE(stage->isGameover);
    UI_pauseGamePopup* pause = OpenPause();
    ASSERT_NE(pause, nullptr);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
    pause->OffPopup();
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
    EXPECT_EQ(StageControl::GAME_SPEED, 0);

    // During the offer.
    Find<UI_GameRetryPopup>()->GoToMenu();
    Frames(2);
    hud->StartGame();
    Frames(2);
    MakeVideoReady();
    stage->CheckGameOver();
    pause = OpenPause();
    pause->OffPopup();
    Seconds(0.4f);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(stage->isCheckingGameover);
}

TEST_F(Popups, QuitLeavesTheRunAloneAndConfirmQuitsAtOnce) {
    Back();
    UI_quitGamePopup* quit = UI_quitGamePopup::_instance.get();
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(StageControl::GAME_SPEED, 1);
    EXPECT_EQ(quit->frame->localScale().x, 0);
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(quit->frame->localScale().x, 1);
    EXPECT_FLOAT_EQ(quit->bg->color.a, 0.4f);
    quit->OffGame();
    EXPECT_TRUE(scene->quitRequested());
    EXPECT_FALSE(quit->closing()) << "no closing animation";
}

TEST_F(Popups, MoreGamesOpensTheStorePageFromTheSettingsAndGoes) {
    settings.store_developer_page_android = "https://store.example.org/developer?id=maker";
    std::vector<std::vector<std::string>> launched;
    platform::Web::ScopedSpawner spawner([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return std::string();
    });
    hud->OpenMoreGame();
    Frames();
    auto* popup = Find<UI_moreGamesPopup>();
    ASSERT_NE(popup, nullptr);
    popup->Open();
    Frames();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].back(), "https://store.example.org/developer?id=maker");
    EXPECT_EQ(Count("MoreGames"), 0);

    // A page address that is not http(s) is never handed to the system; the popup still closes.
    settings.store_developer_page_android = "file:///etc/passwd";
    hud->OpenMoreGame();
    Frames();
    Find<UI_moreGamesPopup>()->Open();
    Frames();
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_EQ(Count("MoreGames"), 0);

    hud->OpenMoreGame();
    Frames();
    Find<UI_moreGamesPopup>()->Close();
    Frames();
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_EQ(Count("MoreGames"), 0);
}

TEST_F(Popups, PlainGameOverPopupReturnsToTheTitle) {
    hud->StartGame();
    Frames(2);
    stage->CheckGameOver();
    Frames();
    Find<UI_GameRetryPopup>()->sceneObject().SetActive(false);  // leave only the plain popup to act
    hud->ShowGameOver();
    Frames();
    auto* over = Find<UI_GameOverPopup>();
    ASSERT_NE(over, nullptr);
    over->ToMain();
    Frames(2);
    EXPECT_EQ(Count("GameOverPopup"), 0);
    EXPECT_EQ(stage->state, GameState::MENU);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
}  // namespace uitest
