// The services side of SocialControl: the start-up before the first frame, sign-in and its log line,
// reports dropped while signed out, the deferred app link and the community page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/game_services.h"
#include "platform/web.h"
#include "tests/services/services_fixture.h"

namespace {

// Reduces a table to its event names in row order, for checks where the values do not matter.
std::vector<std::string> Names(const platform::MemoryEventTable& table) {
    return table.Names();
}

TEST_F(ServicesFixture, StartUpRunsBeforeTheFirstFrameInOrder) {
    // Set before start-up, which looks at it in the first frame and then skips the sign-in.
    games.signedIn = true;
    CreateSocial();
    EXPECT_TRUE(analyticsTable.Rows().empty()) << "nothing before the first frame";
    engine::Log::Capture cap;
    Frames();
    EXPECT_EQ(Names(analyticsTable), (std::vector<std::string>{"App Opened"}));
    EXPECT_EQ(Names(socialTable).front(), "initialise");
    EXPECT_TRUE(games.initialised);
    EXPECT_TRUE(games.config.savedGames);
    EXPECT_TRUE(games.debugLogging);
    EXPECT_EQ(platform::GameServices::Active(), &games);
    EXPECT_EQ(attribution.AppId(), "com.example.trundlo");
    EXPECT_EQ(attribution.CallbackReceiver(), "SocialControl");
    EXPECT_TRUE(attribution.HasDeveloperKey());
    const auto rows = attributionTable.Rows();
    ASSERT_FALSE(rows.empty());
    // Reading the last row makes the app start the final thing start-up reports to attribution;
    // the rows before it are left open.
    EXPECT_EQ(rows.back().name, "af_appstart");
    EXPECT_EQ(rows.back().values, (platform::EventValues{{"appstartlog", "1"}}));
    // Already signed in: the line comes at once, without a sign-in.
    EXPECT_TRUE(cap.Contains("platform True"));
    EXPECT_EQ(games.signInCalls, 0);
    // The developer key set in the fixture must not show up in any captured log line.
    for (const auto& line : cap.Lines()) EXPECT_EQ(line.find("dev-key-123"), std::string::npos) << line;
    Frames(5);
    EXPECT_EQ(Names(analyticsTable).size(), 1u) << "once per launch";
}

TEST_F(ServicesFixture, SignInOutcomeIsLoggedTrueOrFalse) {
    for (bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        // A new scene gives each pass its own start-up. The old scene goes with its SocialControl
        // and its StageControl, so the fixture's stage pointer must not be used after this.
        scene = std::make_unique<engine::Scene>();
        games.signedIn = false;
        games.signInSucceeds = succeeds;
        games.signInCalls = 0;
        CreateSocial();
        engine::Log::Capture cap;
        Frames();
        EXPECT_EQ(games.signInCalls, 1) << "one attempt per start-up";
        Frames();
        EXPECT_TRUE(cap.Contains(succeeds ? "platform True" : "platform False"));
        EXPECT_FALSE(cap.Contains(succeeds ? "platform False" : "platform True"));
    }
}

TEST_F(ServicesFixture, ReportsAndScreensAreDroppedWhileSignedOut) {
    games.signInSucceeds = false;
    CreateSocial();
    Frames(2);
    control->ReportAchievement("achievement_arrive_at_500", 100.0);
    control->ReportLeaderboard("leaderboard_deepest_mine", 120);
    control->ShowAchievements();
    control->ShowLeaderboard();
    EXPECT_TRUE(games.progressReports.empty());
    EXPECT_TRUE(games.scoreReports.empty());
    EXPECT_EQ(games.achievementScreens + games.leaderboardScreens, 0);

    // Sign-in is looked at on each call: the flag alone changes and reports go through. The two
    // progress reports counted below are both new, so the one made while signed out was dropped,
    // not held back.
    games.signedIn = true;
    control->ReportAchievement("achievement_arrive_at_500", 100.0);
    control->ReportAchievement("achievement_arrive_at_500", 100.0);
    // Beyond the signed 32-bit limit of 2147483647, so the score has to stay 64 bits wide all the
    // way to the service.
    control->ReportLeaderboard("leaderboard_deepest_mine", 5000000000LL);
    control->ShowAchievements();
    control->ShowLeaderboard();
    ASSERT_EQ(games.progressReports.size(), 2u) << "every milestone reached is reported again";
    EXPECT_EQ(games.progressReports[0].id, "achievement_arrive_at_500");
    EXPECT_DOUBLE_EQ(games.progressReports[0].percent, 100.0);
    ASSERT_EQ(games.scoreReports.size(), 1u);
    EXPECT_EQ(games.scoreReports[0].score, 5000000000LL);
    EXPECT_EQ(games.achievementScreens, 1);
    EXPECT_EQ(games.leaderboardScreens, 1);
    games.reportsSucceed = false;
    control->ReportLeaderboard("leaderboard_deepest_mine", 7);
    Frames(2);
    EXPECT_EQ(games.scoreReports.size(), 2u) << "a failed report is not retried";
}

TEST_F(ServicesFixture, TheDeferredLinkIsLoggedOnlyWhenThereIsOne) {
    {
        CreateSocial();
        engine::Log::Capture cap;
        Frames(4);
        EXPECT_FALSE(cap.Contains(SocialControl::kDeferredLinkLine));
    }
    scene = std::make_unique<engine::Scene>();
    platform::LocalSocial linked(socialTable);
    linked.SetDeferredAppLink("https://trundlo.example.com/invite/42");
    services.social = &linked;
    // Installed again before the component is created, so that its start-up finds the social
    // service with the link.
    installed.emplace(services);
    CreateSocial();
    engine::Log::Capture cap;
    Frames(4);
    const auto& lines = cap.Lines();
    auto at = std::find(lines.begin(), lines.end(), SocialControl::kDeferredLinkLine);
    ASSERT_NE(at, lines.end());
    // Guards the read of the next line, where the link itself is expected.
    ASSERT_NE(at + 1, lines.end());
    EXPECT_EQ(*(at + 1), "https://trundlo.example.com/invite/42");
    // linked is a local of this test and dies before TearDown runs, so the scene and its component
    // are removed first.
    scene.reset();
}

TEST_F(ServicesFixture, TheCommunityPageOpensInTheBrowserWithoutAShell) {
    settings.social_page_url = "https://trundlo.example.com/community";
    std::vector<std::vector<std::string>> spawned;
    // Takes the place of starting a browser: it records the arguments and launches nothing.
    platform::Web::ScopedSpawner spawner([&](const std::vector<std::string>& argv) {
        spawned.push_back(argv);
        return std::string();
    });
    CreateSocial();
    control->OpenSocialPage();
    ASSERT_EQ(spawned.size(), 1u);
    // The address must arrive as one whole argument, the last; what comes before it is left open.
    EXPECT_EQ(spawned[0].back(), "https://trundlo.example.com/community");
}

TEST_F(ServicesFixture, WithNoServicesInstalledEverythingIsAQuietNoOp) {
    installed.emplace(PlatformServices{});
    CreateSocial();
    engine::Log::Capture cap;
    Frames(3);
    // The callback fails the test if it is ever run, even with false.
    control->ShowRewarded([](bool) { ADD_FAILURE() << "no video can be shown"; });
    control->ShowInterstitial();
    control->ReportAchievement("x", 100);
    Seconds(2);
    EXPECT_FALSE(SocialControl::isRewardedVideoAvailable);
    // With no network there is nothing to wait for, so the component must not count itself as
    // requesting.
    EXPECT_FALSE(control->isRequestingRewarded());
    EXPECT_TRUE(cap.Contains("platform False"));
}

}  // namespace
