// The local game services: sign-in by behaviour and remembered across launches, reports kept in the
// database, screens listing them, outcomes delivered through the queue.
#include "platform/local_game_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "platform/local_platform.h"
#include "platform/sqlite_game_services_records.h"
#include "platform/testing/fake_game_services.h"
#include "temp_dir.h"

namespace platform {
namespace {

class LocalGameServicesTest : public ::testing::Test {
protected:
    engine::DispatchQueue queue;
    Settings settings;
    std::shared_ptr<SqliteWriter> db = std::make_shared<SqliteWriter>(Database::OpenInMemory(), queue);

    std::unique_ptr<LocalGameServices> Make(SignInBehaviour behaviour = SignInBehaviour::Accept) {
        auto services = std::make_unique<LocalGameServices>(std::make_shared<SqliteGameServicesRecords>(db),
                                                            MakeCatalogue(settings), behaviour, queue);
        services->Initialise({.savedGames = true});
        return services;
    }
    // Runs the call and returns its outcome, checking it only arrives from the queue.
    std::optional<bool> Outcome(const std::function<void(GameServices::Outcome)>& call) {
        std::optional<bool> outcome;
        call([&](bool ok) { outcome = ok; });
        EXPECT_FALSE(outcome.has_value()) << "delivered inside the call";
        queue.Drain();
        return outcome;
    }
};

TEST_F(LocalGameServicesTest, SignInAcceptedIsRememberedForTheNextLaunch) {
    auto first = Make();
    EXPECT_FALSE(first->IsSignedIn());
    EXPECT_EQ(Outcome([&](auto done) { first->SignIn(done); }), true);
    EXPECT_TRUE(first->IsSignedIn());
    auto next = Make();
    EXPECT_TRUE(next->IsSignedIn());
}

TEST_F(LocalGameServicesTest, RefusedSignInFailsAndForgetsAnEarlierOne) {
    Outcome([&](auto done) { Make()->SignIn(done); });
    auto refusing = Make(SignInBehaviour::Refuse);
    EXPECT_FALSE(refusing->IsSignedIn());
    EXPECT_EQ(Outcome([&](auto done) { refusing->SignIn(done); }), false);
    EXPECT_FALSE(refusing->IsSignedIn());
    EXPECT_FALSE(Make()->IsSignedIn());
}

TEST_F(LocalGameServicesTest, ReportsNeedASignedInPlayerAndAKnownIdentifier) {
    auto services = Make();
    auto report = [&](std::string_view id, double percent) {
        return Outcome([&](auto done) { services->ReportProgress(id, percent, done); });
    };
    EXPECT_EQ(report(settings.achievement_arrive_at_500, 100), false) << "signed out";
    Outcome([&](auto done) { services->SignIn(done); });
    engine::Log::Capture log;
    EXPECT_EQ(report(settings.achievement_arrive_at_500, 100), true);
    EXPECT_EQ(report(settings.achievement_skin_collecter_1, 50), true);
    EXPECT_EQ(report(settings.achievement_skin_collecter_1, 20), true);  // progress never goes down
    EXPECT_EQ(report("trundlo.achievement.arrive500", 100), false);
    EXPECT_TRUE(log.Contains("game services: unknown achievement \"trundlo.achievement.arrive500\""));
    EXPECT_EQ(report(settings.achievement_arrive_at_1000, std::nan("")), false);

    auto scores = [&](std::int64_t score, std::string_view board) {
        return Outcome([&](auto done) { services->ReportScore(score, board, done); });
    };
    EXPECT_EQ(scores(120, settings.leaderboard_deepest_mine), true);
    EXPECT_EQ(scores(340, settings.leaderboard_deepest_mine), true);
    EXPECT_EQ(scores(5, "elsewhere"), false);

    services->ShowAchievements();
    ASSERT_TRUE(services->Screen().IsShowing());
    EXPECT_EQ(services->Screen().Title(), "Achievements");
    const auto& lines = services->Screen().Lines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0].rfind("Arrive at 500  100%  unlocked ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "Arrive at 1000  0%");
    EXPECT_EQ(lines[7], "Skin collector 1  50%");
    services->Screen().Close();
    EXPECT_FALSE(services->Screen().IsShowing());

    services->ShowLeaderboard();
    EXPECT_EQ(services->Screen().Title(), "Leaderboard");
    ASSERT_EQ(services->Screen().Lines().size(), 3u);
    EXPECT_EQ(services->Screen().Lines()[0], "Deepest mine");
    EXPECT_EQ(services->Screen().Lines()[1].rfind("  1. 340  ", 0), 0u);
    EXPECT_EQ(services->Screen().Lines()[2].rfind("  2. 120  ", 0), 0u);
}

TEST_F(LocalGameServicesTest, DataIsKeptInTheGameDatabaseAcrossLaunches) {
    platform_test::TempDir dir;
    {
        std::string error;
        auto platform = LocalPlatform::Open(settings, dir.Path(), error, queue);
        ASSERT_TRUE(platform) << error;
        ASSERT_TRUE(platform->writer->IsPersistent());
        platform->gameServices->Initialise({});
        platform->gameServices->SignIn(nullptr);
        platform->gameServices->ReportScore(77, settings.leaderboard_deepest_mine, nullptr);
        queue.Drain();
    }
    std::string error;
    auto platform = LocalPlatform::Open(settings, dir.Path(), error, queue);
    ASSERT_TRUE(platform) << error;
    platform->gameServices->Initialise({});
    EXPECT_TRUE(platform->gameServices->IsSignedIn());
    platform->gameServices->ShowLeaderboard();
    EXPECT_EQ(platform->gameServices->Screen().Lines()[1].rfind("  1. 77  ", 0), 0u);
}

TEST_F(LocalGameServicesTest, ActivePlatformFollowsActivateAndDestruction) {
    {
        auto services = Make();
        services->Activate();
        EXPECT_EQ(GameServices::Active(), services.get());
        FakeGameServices fake(queue);
        fake.Activate();
        EXPECT_EQ(GameServices::Active(), &fake);
    }
    EXPECT_EQ(GameServices::Active(), nullptr);
}

TEST_F(LocalGameServicesTest, FakeHoldsASignInUntilTheTestCompletesIt) {
    FakeGameServices fake(queue);
    fake.holdSignIn = true;
    std::optional<bool> outcome;
    fake.SignIn([&](bool ok) { outcome = ok; });
    EXPECT_TRUE(fake.SignInPending());
    queue.Drain();
    EXPECT_FALSE(outcome);
    fake.CompleteSignIn(true);
    EXPECT_FALSE(outcome) << "completion is delivered through the queue";
    queue.Drain();
    EXPECT_EQ(outcome, true);
    EXPECT_TRUE(fake.IsSignedIn());
    fake.ReportScore(9, "board", nullptr);
    ASSERT_EQ(fake.scoreReports.size(), 1u);
    EXPECT_EQ(fake.scoreReports[0].score, 9);
}

}  // namespace
}  // namespace platform
