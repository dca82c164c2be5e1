// The advert side of SocialControl on a scripted network: creation order, the rewarded-video contract with
// the continue offer, the reload routine in game time, and the one-at-a-time interstitial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/services/services_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// The ids are set before the component exists because creation itself reads them and makes the
// calls; no frame has run when the list is checked. Both banner ids are filled in to show that the
// Android one is picked.
TEST_F(ServicesFixture, CreationInitialisesTheNetworkAndRequestsEveryAdvertOnce) {
    settings.adNetwork_Android_AppId = "app-android";
    settings.adNetwork_Android_bannerId = "banner-android";
    settings.adNetwork_IOS_bannerId = "banner-ios";
    CreateSocial();
    EXPECT_EQ(SocialControl::_instance, control);
    // The whole list is compared, so an extra call or a changed order fails as well as an absent
    // one.
    EXPECT_EQ(ads.Calls(), (Calls{"Initialise app-android", "Banner.Create banner-android", "Banner.Load",
                                  "Interstitial.Create local-test/interstitial-android", "Interstitial.Load",
                                  "Rewarded.Load local-test/rewarded-android"}));
    EXPECT_EQ(SocialControl::ads_bannerid, "banner-android");
    EXPECT_TRUE(control->isRequestingRewarded());
    ASSERT_NE(ads.LastBanner(), nullptr);
    EXPECT_EQ(ads.LastBanner()->Position(), platform::AdPosition::Bottom);
    EXPECT_EQ(ads.LastBanner()->Size().height, platform::AdSize::Banner().height);
    // The banner is loaded once and never reloaded; hiding it at run start changes nothing.
    Seconds(3);
    control->HideBanner();
    EXPECT_EQ(Count("Banner.Load"), 1);
    EXPECT_EQ(Count("Banner.Hide"), 0);
}

// Starts each of its tests with one rewarded video loaded and no request in flight. The scripted
// network answers the creation request, and a frame runs so that the component has taken in the
// answer.
class RewardedVideo : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        CreateSocial();
        ads.CompleteRewardedLoad();
        Frames();
        ASSERT_TRUE(SocialControl::isRewardedVideoAvailable);
        ASSERT_FALSE(control->isRequestingRewarded());
    }
    std::function<void(bool)> Recorder() {
        return [this](bool rewarded) { outcomes.push_back(rewarded); };
    }
    std::vector<bool> outcomes;
};

// Both events arrive before the next frame, reward first. The reward uses up the callback, so the
// close has nothing to call and adds no false after the true.
TEST_F(RewardedVideo, RewardBeforeCloseGivesTrueOnceAndTheCloseFindsNoCallback) {
    control->ShowRewarded(Recorder());
    EXPECT_EQ(Count("Rewarded.Show"), 1);
    EXPECT_TRUE(SocialControl::isRewardedVideoAvailable) << "available until closed";
    ads.EarnReward();
    ads.CloseRewarded();
    Frames();
    EXPECT_EQ(outcomes, (std::vector<bool>{true}));
    EXPECT_FALSE(SocialControl::isRewardedVideoAvailable);
    EXPECT_FALSE(control->onRewardedVideoEnd);
}

// Here the callback runs twice for one show, first with false and then with true, so a receiver
// must accept a reward after it was told there was none. The reward uses the callback up, which is
// why the second close adds nothing.
TEST_F(RewardedVideo, CloseWithoutRewardGivesFalseAndALateRewardStillArrives) {
    control->ShowRewarded(Recorder());
    ads.CloseRewarded();
    Frames();
    EXPECT_EQ(outcomes, (std::vector<bool>{false}));
    EXPECT_TRUE(control->onRewardedVideoEnd) << "kept for a late reward";
    ads.EarnReward();
    Frames();
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    ads.CloseRewarded();
    Frames();
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
}

TEST_F(RewardedVideo, ShowWithoutALoadedVideoRequestsOneAndDropsTheCallback) {
    // The flag and the network now disagree, and the show must go by the network: no Show call,
    // one new load.
    ads.SetRewardedLoaded(false);  // the flag still says available
    const int loads = ads.RewardedLoadCount();
    control->ShowRewarded(Recorder());
    EXPECT_EQ(Count("Rewarded.Show"), 0);
    EXPECT_EQ(ads.RewardedLoadCount(), loads + 1);
    EXPECT_TRUE(control->isRequestingRewarded());
    // Loading a new video and sending its close and reward shows that the earlier callback was
    // dropped rather than held for this video.
    ads.CompleteRewardedLoad();
    Frames();
    ads.CloseRewarded();
    ads.EarnReward();
    Frames();
    EXPECT_TRUE(outcomes.empty());
}

// The reload counts real seconds: the continue offer holds the game at time scale 0, and a game over
// slows it to a tenth, yet the video closed under the offer must be back within about a second.
TEST_F(RewardedVideo, EveryCloseReloadsAfterOneRealSecondWhateverTheTimeScale) {
    for (const float timeScale : {1.0f, 0.0f, 0.1f}) {
        SCOPED_TRACE(timeScale);
        engine::Time::SetTimeScale(timeScale);
        // On the first pass a video is already loaded; on later ones this answers the reload that
        // the pass before ended with.
        ads.CompleteRewardedLoad();
        Frames();
        control->ShowRewarded(Recorder());
        ads.CloseRewarded();
        Frames();
        const int loads = ads.RewardedLoadCount();
        // At 45 frames a second this is 41 frames, and the next step adds 9. The reload must
        // therefore come between about 0.9 s and 1.1 s after the close.
        Seconds(0.9f);
        EXPECT_EQ(ads.RewardedLoadCount(), loads);
        Seconds(0.2f);
        EXPECT_EQ(ads.RewardedLoadCount(), loads + 1);
        EXPECT_TRUE(control->isRequestingRewarded());
        Seconds(5);
        EXPECT_EQ(ads.RewardedLoadCount(), loads + 1) << "one reload per close";
    }
    engine::Time::SetTimeScale(1);
}

TEST_F(RewardedVideo, TheReloadWaitsForALoadAlreadyInFlight) {
    ads.FailRewardedLoad();  // starts the reload routine
    Frames();
    control->ShowRewarded(Recorder());  // no video: asks for one at once
    const int loads = ads.RewardedLoadCount();
    EXPECT_TRUE(control->isRequestingRewarded());
    Seconds(3.5f);
    EXPECT_EQ(ads.RewardedLoadCount(), loads) << "still requesting: the routine waits in 3 s steps";
    ads.CompleteRewardedLoad();
    // Longer than one 3 s step, so the routine wakes at least once with the video loaded.
    Seconds(4);
    EXPECT_EQ(ads.RewardedLoadCount(), loads) << "a video is loaded: nothing more to ask for";
    EXPECT_TRUE(SocialControl::isRewardedVideoAvailable);
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(ServicesFixture, WithoutNetworkTheVideoIsReRequestedAboutOncePerSecondAndNeverOffered) {
    CreateSocial();
    for (int attempt = 0; attempt < 5; ++attempt) {
        ads.FailRewardedLoad();
        Frames();
        EXPECT_FALSE(SocialControl::isRewardedVideoAvailable);
        Seconds(1.1f);
    }
    // One load from creation plus one retry for each of the five failures.
    EXPECT_EQ(ads.RewardedLoadCount(), 6);
    // The creation-time interstitial fails too and nothing ever shows.
    ads.FailInterstitialLoad(0);
    Frames();
    for (int i = 0; i < 4; ++i) {
        control->ShowInterstitial();
        Seconds(1);
    }
    EXPECT_EQ(ads.InterstitialCount(), 1u) << "a failed interstitial is never retried";
    EXPECT_EQ(Count("Interstitial.Show"), 0);
}

// Loading alone shows nothing; the show happens within the call to ShowInterstitial, with no frame
// between. Closing then destroys the advert and clears the pointer.
TEST_F(ServicesFixture, TheCreationInterstitialWaitsLoadedForTheFirstShowRequest) {
    CreateSocial();
    ads.CompleteInterstitialLoad(0);
    Frames();
    EXPECT_EQ(Count("Interstitial.Show"), 0);
    control->ShowInterstitial();
    EXPECT_EQ(Count("Interstitial.Show"), 1);
    ads.CloseInterstitial(0);
    Frames();
    EXPECT_EQ(control->interstitial, nullptr);
    EXPECT_TRUE(ads.InterstitialAt(0).destroyed);
}

TEST_F(ServicesFixture, AShowRequestWhileTheInterstitialLoadsIsDropped) {
    CreateSocial();
    control->ShowInterstitial();
    EXPECT_EQ(ads.InterstitialCount(), 1u);
    ads.CompleteInterstitialLoad(0);
    Frames();
    EXPECT_EQ(Count("Interstitial.Show"), 0) << "the loaded one waits for the next request";
    control->ShowInterstitial();
    EXPECT_EQ(Count("Interstitial.Show"), 1);
}

TEST_F(ServicesFixture, AfterAShownInterstitialTheNextLoadsAndShowsOnlyOnTheTitle) {
    CreateSocial();
    ads.CompleteInterstitialLoad(0);
    Frames();
    control->ShowInterstitial();
    ads.CloseInterstitial(0);
    Frames();

    // Still on the title when the fresh one arrives: shown at once.
    stage->state = GameState::MENU;
    // The closed advert is gone, so this request creates a second one instead of showing anything
    // yet.
    control->ShowInterstitial();
    ASSERT_EQ(ads.InterstitialCount(), 2u);
    ads.CompleteInterstitialLoad(1);
    Frames();
    EXPECT_EQ(Count("Interstitial.Show"), 2);
    ads.CloseInterstitial(1);
    Frames();

    // A run has started meanwhile: it is not interrupted, the advert waits for the next request.
    control->ShowInterstitial();
    ASSERT_EQ(ads.InterstitialCount(), 3u);
    // The state changes between the request and the arrival of the load, so the check has to be
    // made on arrival; the show count stays at 2.
    stage->state = GameState::GAME;
    ads.CompleteInterstitialLoad(2);
    Frames();
    EXPECT_EQ(Count("Interstitial.Show"), 2);
    stage->state = GameState::MENU;
    control->ShowInterstitial();
    EXPECT_EQ(Count("Interstitial.Show"), 3);
}

TEST_F(ServicesFixture, EventsArrivingAfterTheComponentIsGoneAreHarmless) {
    CreateSocial();
    ads.CompleteRewardedLoad();
    ads.CompleteInterstitialLoad(0);
    // The flag is static and outlives the component, so it still reads true after the frame that
    // removes it. Once that frame has run, control points to a destroyed object, and the test
    // reads only static members and the network.
    engine::Destroy(&control->sceneObject());
    Frames();
    EXPECT_EQ(SocialControl::_instance, nullptr);
    EXPECT_TRUE(SocialControl::isRewardedVideoAvailable);
    ads.FailRewardedLoad();
    ads.CloseRewarded();
    Seconds(3);
    EXPECT_TRUE(SocialControl::isRewardedVideoAvailable) << "no handler of the dead component ran";
    EXPECT_EQ(ads.RewardedLoadCount(), 1) << "and nothing reloaded";
}

}  // namespace
