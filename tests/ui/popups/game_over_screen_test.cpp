// The game-over and continue screens as the game builds them: the card tells the run (distance counted
// up to the real figure, the best with the run counted, the coins picked up since the run started, the
// "new record" badge only for a beaten best) and stays out of sight during the offer; the offer's decline
// control arrives and leaves with its panel, and the ring's seconds count down.
#include <cmath>

#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "scene/screens/popup_templates.h"
#include "tests/support/object_path.h"
#include "tests/ui/screens_fixture.h"
#include "ui/popups/UI_GameOverBoard.h"

namespace uitest {
namespace {

// Drives the real popup templates from a crash through the offer and the decline to the game over,
// and checks what the card then shows. SetUp swaps the templates into the HUD that the base
// fixture has built, so the base SetUp has to run first. A test starts a run, writes distance and
// coins straight into the game state and crashes: with a video ready the offer runs first, without
// one the game over follows at once. Time passes only through Frames and Seconds, so figures are
// read after enough frames for their animation.
class GameOverScreen : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        hud->retryPrefab = scene::ui::RetryPopupTemplate();
        hud->gameoverPrefab = scene::ui::GameOverPopupTemplate();
        Frames(2);
    }
    // The popup must exist as soon as CheckGameOver returns, as no frame is stepped before the
    // search. EXPECT is used because gtest's ASSERT needs a void function.
    UI_GameRetryPopup* Crash() {
        stage->CheckGameOver();
        UI_GameRetryPopup* offer = Find<UI_GameRetryPopup>();
        EXPECT_NE(offer, nullptr);
        return offer;
    }
    // A null label gives "(none)", so an unwired label fails the comparison with a readable value.
    static std::string Text(engine::UIText* t) { return t ? t->text() : "(none)"; }
    static float Scale(engine::UIRect* r) { return r->localScale().x; }
    // The path starts at the popup's own object. A missing object records a failure and yields a
    // default rect, so the test goes on.
    static engine::UIWorldRect World(UI_GameRetryPopup* offer, const char* path) {
        engine::SceneObject* o = test_support::FindPath(&offer->sceneObject(), path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->Get<engine::UIRect>()->worldRect() : engine::UIWorldRect{};
    }
};

TEST_F(GameOverScreen, TheCardTellsTheRunOnceTheOfferIsDeclined) {
    struct Case {
        const char* what;
        int bestBefore, distance, coinsBefore, coinsPicked;
        // The larger of bestBefore and distance. The badge needs a distance strictly above the old
        // best: 120 then 341 earns it, 40 then 40 does not.
        int bestShown;
        bool newRecord;
    } cases[] = {
        {"a new best", 120, 341, 5, 12, 341, true},     {"below the best", 341, 40, 17, 0, 341, false},
        {"equal to the best", 40, 40, 0, 3, 40, false}, {"a first run", 0, 2, 0, 1, 2, true},
        {"no distance at all", 0, 0, 9, 0, 0, false},
    };
    // The cases share one scene, so each sets its own best and coin total and must end at the menu
    // before the next StartGame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataControl::RECORD_BEST = c.bestBefore;
        DataControl::PLAYER_COIN = c.coinsBefore;
        MakeVideoReady();
        hud->StartGame();
        Frames(3);
        stage->currentRailPassed = c.distance;
        // Added after StartGame, so in the first case a total of 5 + 12 = 17 must read "+12" on
        // the card.
        DataControl::PLAYER_COIN += c.coinsPicked;
        UI_GameRetryPopup* offer = Crash();
        ASSERT_NE(offer->gameoverBoard, nullptr);
        UI_GameOverBoard* board = offer->gameoverBoard;
        // One second is well inside the offer's four, so the countdown cannot have closed it yet.
        Seconds(1.0f);
        EXPECT_FALSE(board->shown()) << "the card waits while the offer runs";
        EXPECT_EQ(Scale(board->panel), 0);

        offer->NoThanks();
        Seconds(0.35f);  // the panel has left: the game over
        ASSERT_TRUE(stage->isGameover);
        EXPECT_TRUE(board->shown());
        // 72 frames, by which the card must be at full size and its figures at their final values.
        Seconds(1.6f);
        EXPECT_FLOAT_EQ(Scale(board->panel), 1);
        EXPECT_EQ(Text(board->distance), std::to_string(c.distance));
        EXPECT_EQ(Text(board->best), std::to_string(c.bestShown));
        EXPECT_EQ(Text(board->coins), "+" + std::to_string(c.coinsPicked));
        EXPECT_EQ(Text(board->bestCaption), c.newRecord ? "NEW BEST" : "BEST");
        if (c.newRecord) {
            EXPECT_NEAR(Scale(board->newRecord), 1, 0.06f) << "the badge is up, pulsing";
        } else {
            EXPECT_EQ(Scale(board->newRecord), 0) << "no badge without a beaten best";
        }
        offer->GoToMenu();
        Frames(2);
        ASSERT_EQ(stage->state, GameState::MENU);
    }
}

// MakeVideoReady is not called, so the availability flag stays false from SetUp and the crash
// skips the offer.
TEST_F(GameOverScreen, WithoutAnOfferTheCardComesAtOnceAndCountsUpToTheDistance) {
    hud->StartGame();
    Frames(3);
    stage->currentRailPassed = 457;
    UI_GameRetryPopup* offer = Crash();
    UI_GameOverBoard* board = offer->gameoverBoard;
    ASSERT_TRUE(board->shown());
    EXPECT_EQ(board->shownDistance(), 0);
    int last = 0;
    bool between = false;
    // The count must finish within these 60 frames: about 1.33 s of real time, but only about 0.13
    // s of game time at scale 0.1.
    for (int i = 0; i < 60; ++i) {
        Frames();
        EXPECT_GE(board->shownDistance(), last) << "frame " << i << ": the count never goes back";
        last = board->shownDistance();
        // Turns true once a value strictly between 0 and 457 is seen; a jump from 0 to 457 would
        // leave it false.
        between = between || (last > 0 && last < 457);
    }
    EXPECT_TRUE(between) << "the figure counts up rather than jumping";
    EXPECT_EQ(last, 457);
    EXPECT_EQ(Text(board->distance), "457");
    EXPECT_EQ(engine::Time::timeScale(), 0.1f) << "all of it at the game over's slowed time";
}

TEST_F(GameOverScreen, CoinsOfAContinuedRunCountFromItsStart) {
    // 30 at the start, 4 before the first crash and 6 after the continue make 40, so the card must
    // show 40 - 30 = "+10". A start count taken again at the continue would give "+6".
    DataControl::PLAYER_COIN = 30;
    MakeVideoReady();
    hud->StartGame();
    Frames(3);
    DataControl::PLAYER_COIN += 4;
    UI_GameRetryPopup* first = Crash();
    Seconds(0.35f);
    first->WatchVideo();
    // The reward has to come before the close: a video closed without it grants no continue.
    ads.EarnReward();
    ads.CloseRewarded();
    Frames(2);
    Seconds(0.35f);
    EXPECT_FALSE(first->gameoverBoard->shown()) << "a granted continue shows no card";
    first->Close();  // the play control
    Seconds(0.4f);
    ASSERT_EQ(StageControl::GAME_SPEED, 1);
    // The first popup has to be gone, since Crash takes the first live one it finds.
    ASSERT_EQ(Count("RetryPopup"), 0);
    DataControl::PLAYER_COIN += 6;
    // The continue leaves the run boosting, so the flag is cleared by hand before the second
    // crash.
    stage->isBoosting = false;
    UI_GameRetryPopup* second = Crash();
    ASSERT_TRUE(stage->isGameover);
    Seconds(1.6f);
    EXPECT_EQ(Text(second->gameoverBoard->coins), "+10");
}

TEST_F(GameOverScreen, ThePlainGameOverPopupShowsTheSameCard) {
    DataControl::RECORD_BEST = 50;
    hud->StartGame();
    Frames(3);
    stage->currentRailPassed = 9;
    // Ends the run directly, with no crash check and so no offer, before the separate popup is
    // opened.
    stage->GameOver();
    hud->ShowGameOver();
    Frames();
    UI_GameOverPopup* popup = Find<UI_GameOverPopup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->board, nullptr);
    Seconds(1.6f);
    EXPECT_EQ(Text(popup->board->distance), "9");
    EXPECT_EQ(Text(popup->board->best), "50");
    EXPECT_EQ(Scale(popup->board->newRecord), 0);
}

TEST_F(GameOverScreen, TheDeclineControlArrivesWithItsPanel) {
    MakeVideoReady();
    hud->StartGame();
    Frames(3);
    UI_GameRetryPopup* offer = Crash();
    const float top = 1920;
    // At once and through the drop-in, the decline control is never on screen without its panel.
    for (int i = 0; i < 16; ++i) {
        // Measured before the frame is stepped, so the first pass sees the popup as created and
        // the sixteenth sees it 15 frames, a third of a second, later.
        const engine::UIWorldRect panel = World(offer, "GaugeFrame");
        const engine::UIWorldRect decline = World(offer, "GaugeFrame/NoThanksButton");
        SCOPED_TRACE(i);
        EXPECT_GE(decline.min.y, panel.min.y);
        EXPECT_LE(decline.max.y, panel.max.y);
        if (i == 0) {
            // y grows upwards, so a lower edge above `top` means the whole control is off screen.
            EXPECT_GT(decline.min.y, top) << "above the screen with the panel at first";
        }
        Frames();
    }
    EXPECT_LT(World(offer, "GaugeFrame/NoThanksButton").max.y, top) << "on screen once the panel is in";
}

TEST_F(GameOverScreen, TheRingCountsTheSecondsDown) {
    MakeVideoReady();
    hud->StartGame();
    Frames(3);
    UI_GameRetryPopup* offer = Crash();
    ASSERT_NE(offer->countdownLabel, nullptr);
    EXPECT_EQ(Text(offer->countdownLabel), "4");
    std::string seen = Text(offer->countdownLabel);
    // The label is read after each step, so the frame that ends the countdown is still checked and
    // the final "0" is recorded.
    while (!offer->closing()) {
        Frames();
        const std::string now = Text(offer->countdownLabel);
        // Adds a figure only when it changes. Comparing with the last character is enough because
        // the labels 4 to 0 are single digits.
        if (now != std::string(1, seen.back())) seen += now;
        // The whole seconds left, rounded up.
        EXPECT_EQ(now, std::to_string(static_cast<int>(std::ceil(std::max(0.0f, offer->secondsLeft())))));
    }
    EXPECT_EQ(seen, "43210");
}

}  // namespace
}  // namespace uitest
