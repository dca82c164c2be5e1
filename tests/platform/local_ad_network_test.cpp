// The local advert network: timed loads by mode, the overlay countdown on unscaled time, the rewarded-video
// and interstitial event sequences, and delivery only through the dispatch queue.
#include "platform/local_ad_network.h"

#include <gtest/gtest.h>

#include "ad_event_recorder.h"
#include "engine/core/log.h"

namespace platform {
namespace {

using platform_test::AdEventRecorder;
using Events = std::vector<std::string>;

// Runs the local advert network on simulated time and compares the events it reports with the
// expected order. A load or an overlay moves on when Update is given seconds; the resulting events
// sit in the queue until it is drained. Run repeats both at a fixed frame rate, with Update inside
// the recorder's Call so that a direct callback is counted as reentrant. Make returns the network
// by pointer so that a test can destroy it while events are outstanding. A full-screen advert is
// used up by being shown.
class LocalAdNetworkTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 45;
    engine::DispatchQueue queue;
    AdEventRecorder recorder;

    std::unique_ptr<LocalAdNetwork> Make(LocalAdConfig config = {}) {
        auto net = std::make_unique<LocalAdNetwork>(config, queue);
        net->Initialise("local-test~app-android");
        net->Rewarded().SetEvents(recorder.Rewarded());
        return net;
    }
    // Frames as the game runs them: the queue drains first, then the network advances (inside a "call").
    void Run(LocalAdNetwork& net, double seconds) {
        // The small allowance stops rounding in t from adding a frame: 0.4 s is exactly 18 frames.
        // Other spans round up, so 2.5 s runs 113 frames, about 2.51 s.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            queue.Drain();
            recorder.Call([&] { net.Update(kFrame); });
        }
        queue.Drain();
    }
};

TEST_F(LocalAdNetworkTest, RewardedVideoWatchedToTheEndPaysThenCloses) {
    auto net = Make();
    recorder.Call([&] { net->Rewarded().Load("unit"); });
    Run(*net, 0.4);
    EXPECT_TRUE(recorder.events.empty()) << "loads take the configured delay";
    EXPECT_FALSE(net->Rewarded().IsLoaded());
    Run(*net, 0.2);
    EXPECT_EQ(recorder.Take(), Events{"loaded"});
    ASSERT_TRUE(net->Rewarded().IsLoaded());

    recorder.Call([&] { net->Rewarded().Show(); });
    AdOverlay& overlay = net->Overlay();
    ASSERT_TRUE(overlay.IsShowing());
    EXPECT_EQ(overlay.Kind(), AdOverlayKind::RewardedVideo);
    EXPECT_EQ(overlay.CountdownSeconds(), 5);
    EXPECT_FALSE(net->Rewarded().IsLoaded()) << "a shown video is used up";
    Run(*net, 2.5);
    // About 2.49 s are left of 5, and the countdown rounds up to 3.
    EXPECT_EQ(overlay.CountdownSeconds(), 3);
    EXPECT_EQ(overlay.Caption(), "Reward in 3 s");
    EXPECT_NEAR(overlay.Remaining(), 2.5 / 5, 0.01);
    for (const std::string& shown :
         {overlay.Title(), overlay.Body(), overlay.Caption(), overlay.CloseLabel()})
        EXPECT_EQ(shown.find("unit"), std::string::npos) << "the ad unit is never shown: " << shown;
    EXPECT_TRUE(recorder.events.empty());
    Run(*net, 2.6);
    EXPECT_FALSE(overlay.IsShowing());
    EXPECT_EQ(recorder.Take(), (Events{"reward", "closed"}));
    EXPECT_EQ(recorder.reentrant, 0);
}

TEST_F(LocalAdNetworkTest, ClosingEarlyGivesClosedWithoutReward) {
    auto net = Make();
    net->Rewarded().Load("unit");
    Run(*net, 0.6);
    recorder.Take();
    net->Rewarded().Show();
    Run(*net, 4.9);
    ASSERT_TRUE(net->Overlay().IsShowing());
    EXPECT_EQ(net->Overlay().CloseLabel(), "Close (no reward)");
    recorder.Call([&] { net->Overlay().Close(); });
    EXPECT_FALSE(net->Overlay().IsShowing());
    // Runs past the moment the countdown would have ended, so a late reward or a second closed
    // event would show up.
    Run(*net, 1);
    EXPECT_EQ(recorder.Take(), Events{"closed"});
    EXPECT_EQ(recorder.reentrant, 0);
}

TEST_F(LocalAdNetworkTest, OfflineLoadsFailAndShowIsIgnored) {
    auto net = Make({.mode = LocalAdMode::Offline});
    recorder.Call([&] { net->Rewarded().Load("unit"); });
    Run(*net, 0.6);
    EXPECT_EQ(recorder.Take(), Events{"failed"});
    engine::Log::Capture log;
    // The failed load left nothing to show, so this adds a log line and no event.
    recorder.Call([&] { net->Rewarded().Show(); });
    EXPECT_FALSE(net->Overlay().IsShowing());
    EXPECT_TRUE(log.Contains("ads: rewarded video shown before it loaded; ignored"));
    // Retrying keeps failing, once per load.
    net->Rewarded().Load("unit");
    Run(*net, 0.6);
    EXPECT_EQ(recorder.Take(), Events{"failed"});
    // Back online.
    net->SetMode(LocalAdMode::Ready);
    net->Rewarded().Load("unit");
    Run(*net, 0.6);
    EXPECT_EQ(recorder.Take(), Events{"loaded"});
}

TEST_F(LocalAdNetworkTest, LoadInFlightAbsorbsRepeatedRequests) {
    auto net = Make();
    net->Rewarded().Load("unit");
    // Shorter than the load delay, so the two requests below arrive while the first is still
    // running.
    Run(*net, 0.2);
    net->Rewarded().Load("unit");
    net->Rewarded().Load("unit");
    Run(*net, 1);
    EXPECT_EQ(recorder.Take(), Events{"loaded"});
}

TEST_F(LocalAdNetworkTest, FlakyModeFailsAboutItsShareReproducibly) {
    auto count = [&](unsigned seed) {
        // Each count builds a new network, so the random sequence starts again from the seed; the
        // zero delay lets one Update finish a load.
        auto net =
            Make({.mode = LocalAdMode::Flaky, .loadDelaySeconds = 0, .flakyFailureShare = 0.3, .seed = seed});
        int failures = 0;
        for (int i = 0; i < 400; ++i) {
            auto ad = net->CreateInterstitial("inter");
            ad->SetEvents(recorder.Interstitial());
            ad->Load();
            net->Update(kFrame);
            queue.Drain();
            failures += recorder.Take() == Events{"failed"};
        }
        return failures;
    };
    int failures = count(7);
    // A share of 0.3 over 400 loads gives 120 on average; 40 either way is over four standard
    // deviations (about 9.2), so the bounds do not depend on a particular generator.
    EXPECT_GT(failures, 80);
    EXPECT_LT(failures, 160);
    EXPECT_EQ(count(7), failures);
}

TEST_F(LocalAdNetworkTest, InterstitialLoadsShowsAndCloses) {
    auto net = Make({.interstitialSeconds = 3});
    auto ad = net->CreateInterstitial("inter");
    ad->SetEvents(recorder.Interstitial());
    recorder.Call([&] { ad->Load(); });
    EXPECT_FALSE(ad->IsLoaded());
    Run(*net, 0.6);
    EXPECT_EQ(recorder.Take(), Events{"loaded"});
    ASSERT_TRUE(ad->IsLoaded());
    recorder.Call([&] { ad->Show(); });
    ASSERT_TRUE(net->Overlay().IsShowing());
    EXPECT_EQ(net->Overlay().Kind(), AdOverlayKind::Interstitial);
    EXPECT_EQ(net->Overlay().Title(), "Advert");
    EXPECT_FALSE(ad->IsLoaded());
    recorder.Call([&] { ad->Show(); });  // used up: nothing happens
    // 140 frames, about 3.11 s, pass the configured 3 s; the ignored second Show must not restart
    // the countdown or add another closed event.
    Run(*net, 3.1);
    EXPECT_FALSE(net->Overlay().IsShowing());
    EXPECT_EQ(recorder.Take(), Events{"closed"});
    EXPECT_EQ(recorder.reentrant, 0);
}

TEST_F(LocalAdNetworkTest, ClosedHandlerMayDestroyTheInterstitial) {
    auto net = Make();
    std::unique_ptr<Interstitial> ad = net->CreateInterstitial("inter");
    bool closed = false;
    // The handler frees the advert that is calling it, so delivery must not touch the advert once
    // the handler returns. ad is captured by reference so that the handler can empty it.
    ad->SetEvents({[&] {
                       closed = true;
                       ad->Destroy();
                       ad.reset();
                   },
                   nullptr, nullptr});
    ad->Load();
    Run(*net, 0.6);
    ad->Show();
    net->Overlay().Close();
    // One frame: the first drain delivers the event, then Update runs with the advert already
    // gone.
    Run(*net, kFrame);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ad, nullptr);
}

TEST_F(LocalAdNetworkTest, DestroyedOrDroppedAdvertsReportNothing) {
    auto net = Make();
    auto ad = net->CreateInterstitial("inter");
    ad->SetEvents(recorder.Interstitial());
    ad->Load();
    // Two ways to give up a load in flight: Destroy with the handle kept, and below, dropping the
    // handle without Destroy.
    ad->Destroy();
    auto dropped = net->CreateInterstitial("inter");
    dropped->SetEvents(recorder.Interstitial());
    dropped->Load();
    dropped.reset();
    Run(*net, 1);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(ad->IsLoaded());

    // Events already queued when the network goes away are dropped too.
    net->Rewarded().Load("unit");
    // One step completes the load but leaves its event in the queue, and the network goes before
    // the drain.
    net->Update(1);
    net.reset();
    queue.Drain();
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(LocalAdNetworkTest, OneOverlayAtATime) {
    auto net = Make();
    auto ad = net->CreateInterstitial("inter");
    ad->SetEvents(recorder.Interstitial());
    ad->Load();
    net->Rewarded().Load("unit");
    Run(*net, 0.6);
    recorder.Take();
    ad->Show();
    net->Rewarded().Show();
    // The first advert shown keeps the overlay; the later Show is refused without using up its
    // video.
    EXPECT_EQ(net->Overlay().Kind(), AdOverlayKind::Interstitial);
    EXPECT_TRUE(net->Rewarded().IsLoaded()) << "the refused video stays available";
}

TEST_F(LocalAdNetworkTest, BannerShowsAtTheBottomOnceLoaded) {
    auto net = Make({.mode = LocalAdMode::Ready, .loadDelaySeconds = 1});
    auto banner = net->CreateBanner("banner", AdSize::Banner(), AdPosition::Bottom);
    banner->Load();
    banner->Show();
    // Show is remembered while the load runs: the banner appears later without a second call.
    EXPECT_EQ(net->VisibleBanner(), nullptr);
    Run(*net, 1.1);
    ASSERT_EQ(net->VisibleBanner(), banner.get());
    EXPECT_EQ(banner->Size().width, 320);
    EXPECT_EQ(banner->Size().height, 50);
    EXPECT_EQ(banner->Position(), AdPosition::Bottom);
    banner->Hide();
    EXPECT_EQ(net->VisibleBanner(), nullptr);
    banner->Show();
    // Destroying a banner on show must also clear it from the network, or VisibleBanner would
    // return a dangling pointer.
    banner.reset();
    EXPECT_EQ(net->VisibleBanner(), nullptr);
}

}  // namespace
}  // namespace platform

namespace {
TEST(LocalAdNetworkModes, OneKindCanGoOfflineWhileTheOtherStillLoads) {
    engine::DispatchQueue queue;
    platform::LocalAdNetwork net({}, queue);
    net.Initialise("app");
    net.SetMode(platform::AdOverlayKind::Interstitial, platform::LocalAdMode::Offline);
    bool rewardedLoaded = false, interstitialFailed = false;
    // Fields left unset stay empty, so a result of the wrong kind leaves its flag false.
    platform::RewardedVideoEvents events;
    events.loaded = [&] { rewardedLoaded = true; };
    net.Rewarded().SetEvents(events);
    net.Rewarded().Load("unit");
    auto interstitial = net.CreateInterstitial("unit");
    platform::InterstitialEvents ievents;
    ievents.failedToLoad = [&](const std::string&) { interstitialFailed = true; };
    interstitial->SetEvents(ievents);
    interstitial->Load();
    net.Update(1.0);
    queue.Drain();
    EXPECT_TRUE(rewardedLoaded);
    EXPECT_TRUE(interstitialFailed);
    EXPECT_FALSE(interstitial->IsLoaded());
}
}  // namespace
