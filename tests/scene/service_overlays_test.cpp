// What the game-service screens and the adverts show in the real game: achievements as rows with a badge,
// a progress bar and the unlock day; the leaderboard ranked, the player's best on a gold row; an advert
// framed and marked as one, with its countdown ring and close control, and no ad unit anywhere in sight.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/input/input.h"
#include "engine/ui/headless_input.h"
#include "engine/ui/ui.h"
#include "platform/local_ad_network.h"
#include "platform/local_game_services.h"
#include "platform/local_platform.h"
#include "scene/art/palette.h"
#include "scene/screens/service_rows.h"
#include "services/SocialControl.h"
#include "tests/app/game_fixture.h"
#include "tests/support/object_path.h"

namespace {

using game_test::GameTest;

// The step is tied to the 45 in Seconds: change one without the other and the game's time no
// longer matches the seconds asked for.
constexpr float kDt = 1.0f / 45;

// Runs a whole session frame by frame: taps go in through the headless input, and results are read
// back from the nodes under "ServiceOverlays", so the tests check what the screens show.
class ServiceOverlaysTest : public GameTest {
protected:
    // The base fixture comes first, and the input needs the session's scene, so the order matters.
    // A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        session = app::Session::Create(BaseOptions(), 540, 960, error);
        ASSERT_TRUE(session) << error;
        input = std::make_unique<engine::HeadlessInput>(session->scene());
        Seconds(3);  // signed in, adverts loaded, the title up
        ASSERT_TRUE(Services().IsSignedIn());
    }
    // Takes things down in the reverse order: the session goes while the base fixture is still set
    // up, and the shared input state is reset so that nothing pressed carries over to the next
    // test.
    void TearDown() override {
        session.reset();
        engine::Input::Reset();
        GameTest::TearDown();
    }
    void Seconds(float s) {
        // The added half rounds to the nearest frame instead of cutting down: 0.1 s is 4.5 frames
        // and runs 5, 0.3 s is 13.5 and runs 14.
        for (int i = 0; i < static_cast<int>(s * 45 + 0.5f); ++i) {
            session->Frame(kDt);
            // Comes after the frame, so the first frame following a tap runs before the input
            // moves on.
            engine::Input::BeginFrame();
        }
    }
    void Tap(const std::string& name) {
        input->TapOn(name);
        Seconds(0.3f);
    }
    platform::LocalGameServices& Services() { return *session->platform().gameServices; }
    // A missing node fails the test but does not stop it. So a node expected to be hidden must
    // still exist: EXPECT_FALSE(Shown(...)) on a wrong path fails here instead of passing
    // unnoticed.
    engine::SceneObject* At(const std::string& path) {
        engine::SceneObject* o = test_support::FindPath(session->scene().Find("ServiceOverlays"), path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // "(none)" stands for a missing node or one without a text, which keeps both apart from a text
    // that is there but empty.
    std::string Text(const std::string& path) {
        engine::SceneObject* o = At(path);
        return o && o->Get<engine::UIText>() ? o->Get<engine::UIText>()->text() : "(none)";
    }
    bool Shown(const std::string& path) {
        engine::SceneObject* o = At(path);
        // Takes the parents into account: an active node inside a closed screen counts as not
        // shown.
        return o && o->activeInHierarchy();
    }
    engine::UIImage* Img(const std::string& path) {
        engine::SceneObject* o = At(path);
        return o ? o->Get<engine::UIImage>() : nullptr;
    }
    // Hands the call an empty callback, so no outcome is checked here; the few frames after it let
    // the report settle before a screen is opened.
    void Report(const std::function<void(platform::GameServices::Outcome)>& call) {
        call(nullptr);
        Seconds(0.1f);
    }
    // Every text that shows under a node.
    static void Texts(const engine::SceneObject& o, std::vector<std::string>& out) {
        // A hidden node ends the walk for its whole subtree, so only texts a player could see are
        // collected.
        if (!o.activeInHierarchy()) return;
        if (const auto* t = o.Get<engine::UIText>()) out.push_back(t->text());
        for (const engine::Node* c : o.node().children()) Texts(c->object(), out);
    }

    std::unique_ptr<app::Session> session;
    std::unique_ptr<engine::HeadlessInput> input;
};

TEST_F(ServiceOverlaysTest, AchievementsAreRowsWithBadgeBarAndUnlockDay) {
    const auto& ids = session->settings();
    // Progress is given in percent: 100 unlocks the first achievement, while 50 leaves the other
    // locked with its bar at 0.5.
    Report([&](auto done) { Services().ReportProgress(ids.achievement_arrive_at_500, 100, done); });
    Report([&](auto done) { Services().ReportProgress(ids.achievement_skin_collecter_1, 50, done); });
    Tap("AchievementsButton");
    ASSERT_TRUE(Shown("ServicesScreen"));
    const std::string panel = "ServicesScreen/Panel/";
    EXPECT_EQ(Text(panel + "ServicesTitle"), "ACHIEVEMENTS");

    // Unlocked: gold badge, a full bar and the day it happened, as a player reads a date.
    EXPECT_EQ(Text(panel + "Row0/RowTitle"), "Arrive at 500");
    EXPECT_EQ(Text(panel + "Row0/Percent"), "100%");
    EXPECT_FLOAT_EQ(Img(panel + "Row0/Bar/Fill")->fillAmount(), 1);
    EXPECT_EQ(Img(panel + "Row0/Badge")->color, scene::palette::kGold);
    // No exact day is expected, only its form: a stored day such as 2026-12-23 that was not
    // converted would still have its dashes.
    const std::string day = Text(panel + "Row0/Date");
    EXPECT_NE(day, "Locked");
    EXPECT_EQ(day.find('-'), std::string::npos) << "a readable day, not the stored form: " << day;

    // Locked, and half way.
    EXPECT_EQ(Text(panel + "Row1/RowTitle"), "Arrive at 1000");
    EXPECT_EQ(Text(panel + "Row1/Date"), "Locked");
    EXPECT_FLOAT_EQ(Img(panel + "Row1/Bar/Fill")->fillAmount(), 0);
    EXPECT_NE(Img(panel + "Row1/Badge")->color, scene::palette::kGold);
    EXPECT_EQ(Text(panel + "Row7/RowTitle"), "Skin collector 1");
    EXPECT_FLOAT_EQ(Img(panel + "Row7/Bar/Fill")->fillAmount(), 0.5f);
    EXPECT_EQ(Text(panel + "Row7/Percent"), "50%");
    EXPECT_EQ(Text(panel + "Row7/Date"), "Locked");
    // Rows count from zero, so Row10 is the eleventh.
    EXPECT_TRUE(Shown(panel + "Row10"));
    EXPECT_FALSE(Shown(panel + "Row11")) << "eleven achievements, eleven rows";

    Tap("ServicesCloseButton");
    EXPECT_FALSE(Shown("ServicesScreen"));
}

TEST_F(ServiceOverlaysTest, TheLeaderboardRanksTheScoresWithTheBestOnAGoldRow) {
    Tap("RankingButton");
    const std::string panel = "ServicesScreen/Panel/";
    EXPECT_EQ(Text(panel + "ServicesTitle"), "LEADERBOARD");
    // With no scores, the message takes the first row below the board's heading in Row0.
    EXPECT_EQ(Text(panel + "Row1/RowText"), "No scores yet");
    Tap("ServicesCloseButton");

    const std::string& board = session->settings().leaderboard_deepest_mine;
    // Reported out of order, so the 340, 120, 75 expected below can only come from ranking them.
    for (int score : {120, 340, 75}) Report([&](auto done) { Services().ReportScore(score, board, done); });
    Tap("RankingButton");
    EXPECT_EQ(Text(panel + "Row0/RowText"), "Deepest mine");
    EXPECT_FALSE(Shown(panel + "Row0/Badge")) << "a heading has no badge";
    struct Expected {
        const char* row;
        const char* rank;
        const char* score;
        bool best;
    } rows[] = {{"Row1", "1", "340", true}, {"Row2", "2", "120", false}, {"Row3", "3", "75", false}};
    for (const Expected& e : rows) {
        SCOPED_TRACE(e.row);
        const std::string row = panel + e.row + "/";
        EXPECT_EQ(Text(row + "Badge/Rank"), e.rank);
        EXPECT_EQ(Text(row + "RowTitle"), e.score);
        EXPECT_EQ(Shown(row + "BestTag"), e.best);
        // Green tells the rows apart: above one half for the gold row, at or below it for the
        // others. Comparing with e.best checks both directions.
        EXPECT_EQ(Img(panel + e.row)->color.g > 0.5f, e.best) << "only the best row is gold";
        EXPECT_FALSE(Shown(row + "Bar")) << "scores have no progress bar";
    }
    EXPECT_FALSE(Shown(panel + "Row4"));
}

// Both kinds of advert go through the same checks; they differ in the title and in the note about
// the reward, which only the rewarded video shows.
TEST_F(ServiceOverlaysTest, AnAdvertIsFramedCountsDownAndShowsNoAdUnit) {
    struct Case {
        const char* what;
        std::function<void()> show;
        const char* title;
        bool noRewardNote;
    } cases[] = {
        {"interstitial", [] { SocialControl::_instance->ShowInterstitial(); }, "Advert", false},
        {"rewarded video", [] { SocialControl::_instance->ShowRewarded([](bool) {}); }, "Rewarded video",
         true},
    };
    const auto& ids = session->settings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        Seconds(0.1f);
        ASSERT_TRUE(Shown("Advert"));
        EXPECT_TRUE(Shown("Advert/AdFrame/AdTag"));
        EXPECT_EQ(Text("Advert/AdFrame/AdTag/AdTagText"), "AD");
        EXPECT_EQ(Text("Advert/AdFrame/AdTitle"), c.title);
        EXPECT_TRUE(Shown("Advert/AdCloseButton"));
        EXPECT_EQ(Shown("Advert/AdNoReward"), c.noRewardNote);
        const float fullRing = Img("Advert/AdCountdownRing/AdRemaining")->fillAmount();
        const std::string first = Text("Advert/AdCountdownRing/AdRingHole/AdCountdown");
        Seconds(1.0f);
        // A margin rather than an exact value: for a ring that empties evenly, losing over 0.15 in
        // a second means an advert shorter than about 6.7 seconds.
        EXPECT_LT(Img("Advert/AdCountdownRing/AdRemaining")->fillAmount(), fullRing - 0.15f)
            << "the ring empties";
        // Seconds(1.0f) is exactly 45 frames, so the whole number shown must drop by one.
        EXPECT_EQ(std::stoi(Text("Advert/AdCountdownRing/AdRingHole/AdCountdown")), std::stoi(first) - 1);

        std::vector<std::string> shown;
        Texts(*At("Advert"), shown);
        // Looks for each id inside the texts, not just as a whole text, so an id within a longer
        // line is caught too.
        for (const std::string& id : {ids.adNetwork_Android_interstitialId, ids.adNetwork_Android_rewardedId,
                                      ids.adNetwork_Android_AppId})
            for (const std::string& text : shown) EXPECT_EQ(text.find(id), std::string::npos) << text;
        for (const std::string& text : shown) EXPECT_EQ(text.find("local"), std::string::npos) << text;

        Tap("AdCloseButton");
        EXPECT_FALSE(Shown("Advert"));
        // Without this wait the next case could ask for an advert before one is ready.
        Seconds(1.5f);  // the next advert loads
    }
}

// Covers the leading zero that is dropped (05 becomes 5), a month out of range (13), and
// "2026-1-011", which has the ten characters of a proper day but a dash in the wrong place.
// Whatever is not a valid day comes back unchanged, including an empty text.
TEST(ReadableDay, StoredDaysReadAsDatesAndAnythingElseStaysAsItIs) {
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"2026-12-23", "23 Dec 2026"},
        {"2027-01-05", "5 Jan 2027"},
        {"2026-13-01", "2026-13-01"},
        {"2026-1-011", "2026-1-011"},
        {"", ""},
        {"yesterday", "yesterday"},
    };
    for (const Case& c : cases) EXPECT_EQ(scene::ui::ReadableDay(c.stored), c.shown) << c.stored;
}

}  // namespace
