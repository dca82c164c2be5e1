// The scriptable advert network: the event sequences a test can script, recorded calls, and delivery only
// through the dispatch queue.
#include "platform/testing/fake_ad_network.h"

#include <gtest/gtest.h>

#include "ad_event_recorder.h"

namespace platform {
namespace {

using platform_test::AdEventRecorder;
using Events = std::vector<std::string>;

// Checks the scripted advert network by playing both sides: the game, which loads and shows, and
// the advert service, which completes, fails, rewards or closes. Handlers note their event in the
// recorder when the queue is drained, and Deliver drains and returns what arrived since the last
// time. Steps run inside the recorder's Call, which counts an event delivered before the step
// returns. The queue is declared before the network that refers to it, so it outlives it.
class FakeAdNetworkTest : public ::testing::Test {
protected:
    engine::DispatchQueue queue;
    FakeAdNetwork net{queue};
    AdEventRecorder recorder;

    void SetUp() override { net.Rewarded().SetEvents(recorder.Rewarded()); }
    Events Deliver() {
        queue.Drain();
        return recorder.Take();
    }
};

// Each script step runs as a call; its events must wait for the queue.
struct Step {
    const char* name;
    // A plain function pointer is enough because the step lambdas capture nothing and get the
    // network as an argument.
    void (*run)(FakeAdNetwork&);
};

TEST_F(FakeAdNetworkTest, RewardedVideoSequences) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"watched to the reward",
         {{"load", [](FakeAdNetwork& n) { n.Rewarded().Load("unit"); }},
          {"loaded", [](FakeAdNetwork& n) { n.CompleteRewardedLoad(); }},
          {"show", [](FakeAdNetwork& n) { n.Rewarded().Show(); }},
          {"reward", [](FakeAdNetwork& n) { n.EarnReward(); }},
          {"close", [](FakeAdNetwork& n) { n.CloseRewarded(); }}},
         {"loaded", "reward", "closed"}},
        {"closed early",
         {{"load", [](FakeAdNetwork& n) { n.Rewarded().Load("unit"); }},
          {"loaded", [](FakeAdNetwork& n) { n.CompleteRewardedLoad(); }},
          {"show", [](FakeAdNetwork& n) { n.Rewarded().Show(); }},
          {"close", [](FakeAdNetwork& n) { n.CloseRewarded(); }}},
         {"loaded", "closed"}},
        {"offline",
         {{"load", [](FakeAdNetwork& n) { n.Rewarded().Load("unit"); }},
          {"fail", [](FakeAdNetwork& n) { n.FailRewardedLoad("offline"); }}},
         {"failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new network per case keeps a loaded video or recorded unit from leaking into the next;
        // queue and recorder are shared and emptied after each step.
        FakeAdNetwork fresh(queue);
        fresh.Rewarded().SetEvents(recorder.Rewarded());
        Events delivered;
        for (const auto& step : c.steps) {
            recorder.Call([&] { step.run(fresh); });
            EXPECT_EQ(recorder.reentrant, 0) << step.name;
            // Drained outside Call, so a delivery here is not counted as reentrant.
            auto got = Deliver();
            delivered.insert(delivered.end(), got.begin(), got.end());
        }
        EXPECT_EQ(delivered, c.expected);
        EXPECT_EQ(fresh.RewardedUnitId(), "unit");
    }
}

TEST_F(FakeAdNetworkTest, ShowWithoutALoadedVideoDoesNothingButIsRecorded) {
    net.Rewarded().Load("unit");
    net.CompleteRewardedLoad();
    // Throws the loaded event away, so the last check sees just what Show caused.
    Deliver();
    net.SetRewardedLoaded(false);  // the SDK changed its mind without telling
    net.Rewarded().Show();
    EXPECT_FALSE(net.RewardedShowing());
    // The recorded calls are those the game makes; CompleteRewardedLoad and SetRewardedLoaded are
    // the test's side and leave no entry.
    EXPECT_EQ(net.Calls(), (Events{"Rewarded.Load unit", "Rewarded.Show"}));
    EXPECT_TRUE(Deliver().empty());
}

TEST_F(FakeAdNetworkTest, InterstitialScriptAndCalls) {
    net.Initialise("app");
    auto ad = net.CreateInterstitial("inter");
    ad->SetEvents(recorder.Interstitial());
    recorder.Call([&] { ad->Load(); });
    recorder.Call([&] { net.CompleteInterstitialLoad(0); });
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(Deliver(), Events{"loaded"});
    ad->Show();
    EXPECT_TRUE(net.InterstitialAt(0).showing);
    recorder.Call([&] { net.CloseInterstitial(0); });
    EXPECT_EQ(recorder.reentrant, 0);
    EXPECT_EQ(Deliver(), Events{"closed"});
    ad->Destroy();
    EXPECT_TRUE(net.InterstitialAt(0).destroyed);
    // The handle still exists after Destroy, so this close is accepted but must queue no event.
    net.CloseInterstitial(0);
    EXPECT_TRUE(Deliver().empty()) << "a destroyed interstitial reports nothing";
    EXPECT_EQ(net.Calls(), (Events{"Initialise app", "Interstitial.Create inter", "Interstitial.Load",
                                   "Interstitial.Show", "Interstitial.Destroy"}));
}

TEST_F(FakeAdNetworkTest, AutoCompleteLoadsStillGoThroughTheQueue) {
    net.SetAutoCompleteLoads(true);
    auto ad = net.CreateInterstitial("inter");
    ad->SetEvents(recorder.Interstitial());
    recorder.Call([&] {
        ad->Load();
        net.Rewarded().Load("unit");
    });
    EXPECT_EQ(recorder.reentrant, 0);
    // Both kinds report the same word, so one loaded for each advert is expected in either order.
    EXPECT_EQ(Deliver(), (Events{"loaded", "loaded"}));
    EXPECT_TRUE(net.Rewarded().IsLoaded());
}

}  // namespace
}  // namespace platform
