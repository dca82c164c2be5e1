// The continue offer: set-up with and without a video, the countdown gauge on real time and its freeze
// while a video plays, decline with and without the sound, the play control only after a reward, the
// back key per stage, a second crash after a continue, and the interstitial draw on the way back.
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "tests/ui/screens_fixture.h"

namespace uitest {
namespace {

class ContinueOffer : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        Frames(2);
        hud->StartGame();
        Frames(3);
    }
    UI_GameRetryPopup* Crash() {
        stage->CheckGameOver();
        UI_GameRetryPopup* offer = Find<UI_GameRetryPopup>();
        EXPECT_NE(offer, nullptr);
        return offer;
    }
    UI_GameRetryPopup* CrashWithOffer() {
        MakeVideoReady();
        UI_GameRetryPopup* offer = Crash();
        Seconds(0.35f);  // the panel has dropped in and the countdown runs
        EXPECT_TRUE(offer->counting());
        return offer;
    }
    float Gauge(UI_GameRetryPopup* p) const { return p->gauge->fillAmount(); }
    float Y(engine::UIRect* r) const { return r->anchoredPosition.y; }
};

TEST_F(ContinueOffer, WithAVideoTheOfferDropsInAndTheGaugeFollowsTheRealSeconds) {
    MakeVideoReady();
    UI_GameRetryPopup* offer = Crash();
    EXPECT_EQ(offer->node().parent(), hud->ingameMidPopup);
    EXPECT_TRUE(DataControl::REWARD_VIDEO_USED);
    EXPECT_FALSE(offer->rewardVideoUsedAtStart());
    EXPECT_EQ(Y(offer->gaugeFrame), UI_GameRetryPopup::kFrameHiddenY);
    EXPECT_EQ(offer->startButton->localScale().x, 0);
    EXPECT_EQ(offer->gameoverDesignPosition(), kGameOverDesign);
    EXPECT_EQ(offer->gameoverbutton->anchoredPosition, engine::Vec2(kGameOverDesign.x, -500));
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the whole offer runs on real time";

    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Y(offer->gaugeFrame), UI_GameRetryPopup::kFrameShownY);
    EXPECT_FLOAT_EQ(offer->bg->color.a, 0.4f);
    EXPECT_TRUE(offer->counting());
    EXPECT_LT(Gauge(offer), 0.05f) << "near 0 at the first steps";
    Seconds(2.0f);
    EXPECT_NEAR(Gauge(offer), 0.5f, 0.03f);
    EXPECT_NEAR(offer->secondsLeft(), 2.0f, 0.05f);
    Seconds(1.9f);
    EXPECT_FALSE(offer->closing());
    Seconds(0.15f);
    EXPECT_TRUE(offer->closing()) << "4 real seconds of counting close the offer";
    EXPECT_FALSE(offer->counting());
    EXPECT_FALSE(stage->isGameover) << "the game over waits for the panel to leave";
    Seconds(0.31f);
    EXPECT_TRUE(stage->isGameover);
    EXPECT_TRUE(offer->gameoverButtonUp());
    Seconds(0.45f);
    EXPECT_EQ(offer->gameoverbutton->anchoredPosition, kGameOverDesign);
    EXPECT_FLOAT_EQ(Y(offer->nothanksbutton), UI_GameRetryPopup::kNoThanksGoneY);
}

TEST_F(ContinueOffer, WithoutAVideoTheGameOverFollowsAtOnce) {
    UI_GameRetryPopup* offer = Crash();
    EXPECT_FALSE(DataControl::REWARD_VIDEO_USED) << "the game over clears it";
    EXPECT_TRUE(stage->isGameover);
    EXPECT_TRUE(offer->gameoverButtonUp());
    EXPECT_FLOAT_EQ(Y(offer->nothanksbutton), UI_GameRetryPopup::kNoThanksGoneY);
    Seconds(1);
    EXPECT_FALSE(offer->counting());
    EXPECT_EQ(Y(offer->gaugeFrame), UI_GameRetryPopup::kFrameHiddenY) << "the panel never comes in";
    EXPECT_EQ(offer->bg->color.a, 0) << "the dimmer stays clear";
    EXPECT_EQ(offer->gameoverbutton->anchoredPosition, kGameOverDesign);
}

TEST_F(ContinueOffer, TheCountdownStandsStillWhileAVideoPlays) {
    UI_GameRetryPopup* offer = CrashWithOffer();
    Seconds(1);
    const float left = offer->secondsLeft();
    offer->WatchVideo();
    EXPECT_EQ(ButtonSounds(), 2);  // StartGame's, then the watch control's
    EXPECT_TRUE(ads.RewardedShowing());
    Seconds(6);
    EXPECT_FLOAT_EQ(offer->secondsLeft(), left);
    EXPECT_FALSE(offer->closing());
    // Closed before the reward: counted as watched, the countdown goes on from where it stopped.
    ads.CloseRewarded();
    Frames();
    EXPECT_EQ(Analytics("Ads_RewardVideo_OnGameover"), 1);
    EXPECT_FALSE(offer->seeingVideo());
    Seconds(1);
    EXPECT_NEAR(offer->secondsLeft(), left - 1, 0.05f);
    EXPECT_FALSE(offer->isVideoRewarded);
}

TEST_F(ContinueOffer, DeclineControlPlaysTheSoundTheBackKeyWhileCountingDoesNot) {
    UI_GameRetryPopup* offer = CrashWithOffer();
    const int before = ButtonSounds();
    Back();
    EXPECT_TRUE(offer->closing());
    EXPECT_EQ(ButtonSounds(), before) << "the back key declines silently while counting";
    Seconds(0.35f);
    EXPECT_TRUE(stage->isGameover);
}

TEST_F(ContinueOffer, DeclineDuringTheDropInGoesThroughNoThanksWithTheSound) {
    MakeVideoReady();
    UI_GameRetryPopup* offer = Crash();
    const int before = ButtonSounds();
    Back();
    EXPECT_FALSE(offer->counting());
    EXPECT_TRUE(offer->closing());
    EXPECT_EQ(ButtonSounds(), before + 1);
    // The decline control always sounds, even when it changes nothing any more.
    offer->NoThanks();
    EXPECT_EQ(ButtonSounds(), before + 2);
    Seconds(0.5f);
    EXPECT_TRUE(stage->isGameover);
}

TEST_F(ContinueOffer, OnlyThePlayControlResumesAfterAReward) {
    UI_GameRetryPopup* offer = CrashWithOffer();
    offer->WatchVideo();
    ads.EarnReward();
    ads.CloseRewarded();
    Frames(2);
    EXPECT_TRUE(offer->isVideoRewarded);
    EXPECT_FALSE(offer->counting());
    EXPECT_EQ(Analytics("Ads_RewardVideo_OnGameover"), 1) << "the reward reaches the callback once";
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(offer->startButton->localScale().x, 1);
    for (engine::UIImage* base : offer->baseMenus) EXPECT_FALSE(base->sceneObject().activeSelf());

    // The back key and the decline control only sound now; the run stays frozen.
    const int before = ButtonSounds();
    Back();
    offer->NoThanks();
    Seconds(1);
    EXPECT_EQ(ButtonSounds(), before + 2);
    EXPECT_FALSE(offer->closing());
    EXPECT_EQ(StageControl::GAME_SPEED, 0);

    offer->Close();  // the play control
    Seconds(0.2f);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "resumes when the panel has left";
    Seconds(0.15f);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(StageControl::GAME_SPEED, 1);
    EXPECT_TRUE(stage->isBoosting);
    EXPECT_FALSE(stage->isGameover);
    EXPECT_EQ(Count("RetryPopup"), 0);
}

TEST_F(ContinueOffer, ASecondCrashAfterAContinueGoesStraightToTheGameOverWithoutInterstitial) {
    UI_GameRetryPopup* first = CrashWithOffer();
    first->WatchVideo();
    ads.EarnReward();
    Frames(2);
    first->Close();
    Seconds(0.4f);
    ASSERT_EQ(StageControl::GAME_SPEED, 1);
    ads.CompleteRewardedLoad();  // a fresh video is ready again
    Seconds(3.5f);               // the boost and its invincibility are over
    stage->isBoosting = false;
    Frames();
    ASSERT_TRUE(SocialControl::isRewardedVideoAvailable)
        << "a video is ready: only the used continue stops the offer";

    UI_GameRetryPopup* second = Crash();
    EXPECT_TRUE(second->rewardVideoUsedAtStart());
    EXPECT_TRUE(stage->isGameover);
    EXPECT_TRUE(second->gameoverButtonUp());
    EXPECT_FLOAT_EQ(Y(second->nothanksbutton), UI_GameRetryPopup::kNoThanksGoneY);
    Seconds(1);
    EXPECT_FALSE(second->counting());
    // The back key at the game-over stage does what the game-over control does; never an interstitial.
    const std::size_t interstitialsBefore = ads.InterstitialCount();
    Back();
    Frames(2);
    EXPECT_EQ(Analytics("Ads_Interstitial_OnGameover"), 0);
    EXPECT_EQ(ads.InterstitialCount(), interstitialsBefore);
    EXPECT_EQ(stage->state, GameState::MENU);
    EXPECT_EQ(Count("RetryPopup"), 0);
}

TEST_F(ContinueOffer, TheInterstitialIsAskedForOnAboutHalfOfTheReturns) {
    constexpr int kReturns = 200;
    for (int i = 0; i < kReturns; ++i) {
        UI_GameRetryPopup* offer = Crash();  // no video: a declined-like game over every time
        ASSERT_TRUE(offer->gameoverButtonUp());
        offer->GoToMenu();
        offer->GoToMenu();  // a second press in the same frame draws nothing more
        Frames(2);
        ASSERT_EQ(stage->state, GameState::MENU);
        hud->StartGame();
        Frames();
    }
    const int asked = Analytics("Ads_Interstitial_OnGameover");
    EXPECT_GT(asked, kReturns * 35 / 100);
    EXPECT_LT(asked, kReturns * 65 / 100);
}

TEST_F(ContinueOffer, WatchWithoutAVideoFreezesTheCountButTheDeclineStillCloses) {
    UI_GameRetryPopup* offer = CrashWithOffer();
    SocialControl::isRewardedVideoAvailable = false;  // the video went away under the offer
    offer->WatchVideo();
    const float left = offer->secondsLeft();
    Seconds(5);
    EXPECT_FLOAT_EQ(offer->secondsLeft(), left);
    EXPECT_TRUE(offer->seeingVideo());
    offer->NoThanks();
    Seconds(0.35f);
    EXPECT_TRUE(stage->isGameover);
}

// A video closed before its reward takes the video away; the reload runs in real time under the frozen
// game, so the offer's second WATCH shows a fresh video. The control looks unavailable in between.
TEST_F(ContinueOffer, TheSecondWatchFindsAVideoReloadedWhileTheGameIsFrozen) {
    UI_GameRetryPopup* offer = CrashWithOffer();
    const engine::Color ready = offer->watchButton->color;
    EXPECT_TRUE(offer->watchLooksReady());
    offer->WatchVideo();
    ASSERT_TRUE(ads.RewardedShowing());
    ads.CloseRewarded();  // closed before the reward
    Frames(2);
    ASSERT_FALSE(SocialControl::isRewardedVideoAvailable);
    EXPECT_FALSE(offer->seeingVideo()) << "the countdown goes on";
    EXPECT_FALSE(offer->watchLooksReady());
    EXPECT_NE(offer->watchButton->color, ready);
    auto* label = offer->watchButton->sceneObject().FindChild("Label")->Get<engine::UIText>();
    EXPECT_LT(label->color.a, 1.0f) << "the label is faint too";

    const int loads = ads.RewardedLoadCount();
    Seconds(1.1f);
    ASSERT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(ads.RewardedLoadCount(), loads + 1) << "reloaded in real time";
    ads.CompleteRewardedLoad();
    Frames(1);
    EXPECT_TRUE(offer->watchLooksReady());
    EXPECT_EQ(offer->watchButton->color, ready);
    EXPECT_EQ(label->color.a, 1.0f);

    ASSERT_FALSE(offer->closing()) << "the countdown has time left";
    offer->WatchVideo();
    ASSERT_TRUE(ads.RewardedShowing()) << "the second WATCH shows a video";
    ads.EarnReward();
    ads.CloseRewarded();
    Frames(2);
    EXPECT_TRUE(offer->isVideoRewarded);
    Seconds(0.35f);
    EXPECT_EQ(label->color.a, 0.0f) << "the label fades out with its plate";
    offer->Close();
    Seconds(0.4f);
    EXPECT_EQ(StageControl::GAME_SPEED, 1);
    EXPECT_TRUE(stage->isBoosting);
}

}  // namespace
}  // namespace uitest
