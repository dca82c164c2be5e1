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

// Exercises the local game services over an in-memory database, where several services made by one
// test share the same stored records. That is how a test plays a later launch: a second Make must
// find what the first one stored. Sign-in and reports answer through the dispatch queue, and
// Outcome makes the call, checks that nothing came back at once, then drains and returns the
// answer. Screens are read back as rows after ShowAchievements or ShowLeaderboard. One test opens
// a database on disk instead, and the last ones cover the active platform and the fake.
class LocalGameServicesTest : public ::testing::Test {
protected:
    engine::DispatchQueue queue;
    Settings settings;
    std::shared_ptr<SqliteWriter> db = std::make_shared<SqliteWriter>(Database::OpenInMemory(), queue);

    std::unique_ptr<LocalGameServices> Make(SignInBehaviour behaviour = SignInBehaviour::Accept) {
        // Each service gets its own records object over the shared db, so anything remembered has
        // passed through the database.
        auto services = std::make_unique<LocalGameServices>(std::make_shared<SqliteGameServicesRecords>(db),
                                                            MakeCatalogue(settings), behaviour, queue);
        services->Initialise({.savedGames = true});
        return services;
    }
    // Runs the call and returns its outcome, checking it only arrives from the queue.
    std::optional<bool> Outcome(const std::function<void(GameServices::Outcome)>& call) {
        // Optional, so that a handler that never ran differs from one that reported false.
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
    // Made without a sign-in call of its own, it must start signed in from the records.
    auto next = Make();
    EXPECT_TRUE(next->IsSignedIn());
}

TEST_F(LocalGameServicesTest, RefusedSignInFailsAndForgetsAnEarlierOne) {
    // The temporary service is gone when the lambda returns, before Outcome drains the queue, so
    // the answer is left unchecked.
    Outcome([&](auto done) { Make()->SignIn(done); });
    auto refusing = Make(SignInBehaviour::Refuse);
    EXPECT_FALSE(refusing->IsSignedIn());
    EXPECT_EQ(Outcome([&](auto done) { refusing->SignIn(done); }), false);
    EXPECT_FALSE(refusing->IsSignedIn());
    // An accepting service would restore a remembered sign-in, so this shows the refusal cleared
    // the record.
    EXPECT_FALSE(Make()->IsSignedIn());
}

TEST_F(LocalGameServicesTest, ReportsNeedASignedInPlayerAndAKnownIdentifier) {
    auto services = Make();
    auto report = [&](std::string_view id, double percent) {
        return Outcome([&](auto done) { services->ReportProgress(id, percent, done); });
    };
    // The identifier is valid, so being signed out is the sole reason to refuse.
    EXPECT_EQ(report(settings.achievement_arrive_at_500, 100), false) << "signed out";
    Outcome([&](auto done) { services->SignIn(done); });
    engine::Log::Capture log;
    EXPECT_EQ(report(settings.achievement_arrive_at_500, 100), true);
    EXPECT_EQ(report(settings.achievement_skin_collecter_1, 50), true);
    EXPECT_EQ(report(settings.achievement_skin_collecter_1, 20), true);  // progress never goes down
    EXPECT_EQ(report("trundlo.achievement.arrive500", 100), false);
    EXPECT_TRUE(log.Contains("game services: unknown achievement \"trundlo.achievement.arrive500\""));
    // Not a number is refused even for a known achievement, whose row stays at 0 percent below.
    EXPECT_EQ(report(settings.achievement_arrive_at_1000, std::nan("")), false);

    auto scores = [&](std::int64_t score, std::string_view board) {
        return Outcome([&](auto done) { services->ReportScore(score, board, done); });
    };
    EXPECT_EQ(scores(120, settings.leaderboard_deepest_mine), true);
    EXPECT_EQ(scores(340, settings.leaderboard_deepest_mine), true);
    EXPECT_EQ(scores(5, "elsewhere"), false);

    using Kind = ServiceRow::Kind;
    services->ShowAchievements();
    ASSERT_TRUE(services->Screen().IsShowing());
    EXPECT_EQ(services->Screen().ScreenKind(), ServiceScreen::Kind::Achievements);
    EXPECT_EQ(services->Screen().Title(), "Achievements");
    // Copied, because the dates are compared again after the screen has been closed and filled
    // with the leaderboard.
    const std::vector<ServiceRow> rows = services->Screen().Rows();
    // Untouched achievements are listed too: two had accepted progress, yet 11 rows appear.
    ASSERT_EQ(rows.size(), 11u);
    for (const ServiceRow& row : rows) EXPECT_EQ(row.kind, Kind::Achievement) << row.title;
    EXPECT_EQ(rows[0].title, "Arrive at 500");
    EXPECT_EQ(rows[0].percent, 100);
    // A plain day such as 2024-01-31 has ten characters, with the first dash at index 4.
    ASSERT_EQ(rows[0].date.size(), 10u) << "the unlock day: " << rows[0].date;
    EXPECT_EQ(rows[0].date[4], '-');
    EXPECT_EQ(rows[1].title, "Arrive at 1000");
    EXPECT_EQ(rows[1].percent, 0);
    EXPECT_EQ(rows[1].date, "") << "locked";
    EXPECT_EQ(rows[7].title, "Skin collector 1");
    EXPECT_EQ(rows[7].percent, 50);
    EXPECT_EQ(rows[7].date, "") << "half way is not unlocked";
    const int shownBefore = services->Screen().Version();
    services->Screen().Close();
    EXPECT_FALSE(services->Screen().IsShowing());

    services->ShowLeaderboard();
    EXPECT_EQ(services->Screen().ScreenKind(), ServiceScreen::Kind::Leaderboard);
    EXPECT_NE(services->Screen().Version(), shownBefore) << "a renderer sees a new screen";
    const auto& board = services->Screen().Rows();
    // One heading and two scores; the report to the unknown board added nothing.
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].kind, Kind::Heading);
    EXPECT_EQ(board[0].title, "Deepest mine");
    EXPECT_EQ(board[1].kind, Kind::Score);
    EXPECT_EQ(board[1].rank, 1);
    // Highest first, not in the order reported: 120 came before 340.
    EXPECT_EQ(board[1].score, 340);
    EXPECT_TRUE(board[1].best) << "the player's best is marked";
    EXPECT_EQ(board[1].date, rows[0].date) << "reported today, as the achievement was unlocked";
    EXPECT_EQ(board[2].rank, 2);
    EXPECT_EQ(board[2].score, 120);
    EXPECT_FALSE(board[2].best);
}

TEST_F(LocalGameServicesTest, EmptyScreensSayWhatIsMissing) {
    auto services = Make();
    services->ShowLeaderboard();
    const auto& board = services->Screen().Rows();
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].kind, ServiceRow::Kind::Heading);
    EXPECT_EQ(board[1].kind, ServiceRow::Kind::Note);
    EXPECT_EQ(board[1].title, "No scores yet");

    // An empty catalogue differs from an empty board: the leaderboard screen has no heading, just
    // one row of text.
    LocalGameServices bare(std::make_shared<SqliteGameServicesRecords>(db), GameServicesCatalogue{},
                           SignInBehaviour::Accept, queue);
    bare.ShowAchievements();
    ASSERT_EQ(bare.Screen().Rows().size(), 1u);
    EXPECT_EQ(bare.Screen().Rows()[0].title, "No achievements yet");
    bare.ShowLeaderboard();
    ASSERT_EQ(bare.Screen().Rows().size(), 1u);
    EXPECT_EQ(bare.Screen().Rows()[0].title, "No leaderboards");
}

TEST_F(LocalGameServicesTest, DataIsKeptInTheGameDatabaseAcrossLaunches) {
    platform_test::TempDir dir;
    {
        // The inner scope closes the first platform, so the second Open has to read what was saved
        // in the directory.
        std::string error;
        auto platform = LocalPlatform::Open(settings, dir.Path(), error, queue);
        ASSERT_TRUE(platform) << error;
        ASSERT_TRUE(platform->writer->IsPersistent());
        platform->gameServices->Initialise({});
        // Callers that do not want the outcome may pass null.
        platform->gameServices->SignIn(nullptr);
        platform->gameServices->ReportScore(77, settings.leaderboard_deepest_mine, nullptr);
        // Runs whatever the calls queued before the platform is closed.
        queue.Drain();
    }
    std::string error;
    auto platform = LocalPlatform::Open(settings, dir.Path(), error, queue);
    ASSERT_TRUE(platform) << error;
    platform->gameServices->Initialise({});
    EXPECT_TRUE(platform->gameServices->IsSignedIn());
    platform->gameServices->ShowLeaderboard();
    ASSERT_EQ(platform->gameServices->Screen().Rows().size(), 2u);
    EXPECT_EQ(platform->gameServices->Screen().Rows()[1].score, 77);
}

TEST_F(LocalGameServicesTest, ActivePlatformFollowsActivateAndDestruction) {
    {
        auto services = Make();
        services->Activate();
        EXPECT_EQ(GameServices::Active(), services.get());
        // Declared after services and so destroyed first; once both are gone Active must be null,
        // not a pointer to either.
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
    // Draining changes nothing, which proves the sign-in is held and not just queued.
    queue.Drain();
    EXPECT_FALSE(outcome);
    fake.CompleteSignIn(true);
    EXPECT_FALSE(outcome) << "completion is delivered through the queue";
    queue.Drain();
    EXPECT_EQ(outcome, true);
    EXPECT_TRUE(fake.IsSignedIn());
    // The fake keeps reports in a list for the test to read.
    fake.ReportScore(9, "board", nullptr);
    ASSERT_EQ(fake.scoreReports.size(), 1u);
    EXPECT_EQ(fake.scoreReports[0].score, 9);
}

}  // namespace
}  // namespace platform
