// Loading and saving the player's record through DataControl: first launch, round trips, damaged records
// and the partial loads they leave behind.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "data/UserRecord.h"
#include "tests/data/data_fixture.h"

namespace {

using Ints = std::vector<int>;

// Stores record texts, creates a DataControl, and checks its static values, the log and the text
// stored afterwards. A record is eight pieces split by '%', two of them comma lists. Loading takes
// last, best, skin, volume and coins before the last-ten list and the skin bag, and stops at the
// first bad part; what was assigned stays, and the record is rewritten from it. The values are
// static and outlive the object, so several tests reset them before a load. The last test covers
// the integer parser by itself.
Ints Bag(std::initializer_list<std::pair<int, int>> set) {
    Ints bag(20, 0);
    for (auto [i, v] : set) bag[i] = v;
    return bag;
}

TEST_F(DataFixture, FirstLaunchLogsWelcomeAndStoresTheDefaultRecord) {
    // The empty text is not stored at all, so that round runs without a record; a one-character
    // record is treated the same way. It has to come first, since each round leaves a record
    // behind.
    for (const char* stored : {"", "x", "%"}) {
        SCOPED_TRACE(stored);
        // Destroying the old scene removes the previous DataControl before the next one is
        // created.
        scene = std::make_unique<engine::Scene>();
        DataControl::ResetSavedValues();
        if (*stored) Store(stored);
        engine::Log::Capture cap;
        CreateData();
        EXPECT_TRUE(cap.Contains(" **** WELCOME NEWBIE **** "));
        EXPECT_EQ(Stored(), kDefaultRecord);
        EXPECT_EQ(DataControl::PREFS_VOLUME, 1);
        EXPECT_EQ(DataControl::RECORD_DISTANCE_LAST_10, Ints(10, 0));
    }
}

TEST_F(DataFixture, CreationRegistersTheInstanceAndUsesTheBuildIdentifiers) {
    // Only three identifiers are changed; run1000key below shows that another one keeps the
    // fixture's value.
    settings.achievement_arrive_at_500 = "build-500";
    settings.achievement_skin_collecter_4 = "build-skin8";
    settings.leaderboard_deepest_mine = "build-board";
    DataControl* data = CreateData();
    EXPECT_EQ(DataControl::_instance, data);
    EXPECT_EQ(data->KEY_PLAYER_DATA, kKey);
    EXPECT_EQ(data->run500key, "build-500");
    EXPECT_EQ(data->run1000key, "achievement_arrive_at_1000");
    EXPECT_EQ(data->skin8key, "build-skin8");
    EXPECT_EQ(data->leaderboardKey(), "build-board");
    scene.reset();
    EXPECT_EQ(DataControl::_instance, nullptr);
}

TEST(DataControlDefaults, IdentifiersWithoutBuildSettings) {
    DataControl::ResetSavedValues();
    engine::Scene scene;
    // Empty services mean neither build settings nor a store, so the built-in identifiers are
    // used.
    ScopedPlatformServices none(PlatformServices{});
    auto* data = scene.CreateObject("DataControl")->Add<DataControl>();
    EXPECT_EQ(data->run500key, "trundlo.achievement.arrive500");
    EXPECT_EQ(data->run10000key, "trundlo.achievement.arrive10000");
    EXPECT_EQ(data->skin2key, "trundlo.achievement.skincollector1");
    EXPECT_EQ(data->skin8key, "trundlo.achievement.skincollector4");
    // With no store installed the game still runs on a record that lives for this launch.
    DataControl::PLAYER_COIN = 42;
    data->SaveUserData();
    // Cleared so that 42 can only come from the load.
    DataControl::PLAYER_COIN = 0;
    data->RetreiveUserData();
    EXPECT_EQ(DataControl::PLAYER_COIN, 42);
}

TEST_F(DataFixture, SaveAndLoadRoundTripWithAShortLastTenList) {
    DataControl* data = CreateData();
    DataControl::RECORD_LAST = 17;
    DataControl::RECORD_BEST = 2147483647;
    DataControl::PLAYER_CURRENT_SKIN = 12;
    DataControl::PLAYER_SKIN_BAG[0] = 1;
    DataControl::PLAYER_SKIN_BAG[12] = 1;
    DataControl::PLAYER_SKIN_BAG[19] = 1;
    DataControl::PREFS_VOLUME = 0;
    DataControl::PREFS_VIBE = -3;
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int either.
    DataControl::PLAYER_COIN = -2147483647 - 1;
    data->AddRecordBook(5);
    data->AddRecordBook(0);
    data->AddRecordBook(17);
    data->SaveUserData();
    // The pieces are last, best, last ten, skin, bag, volume, PREFS_VIBE and coins. The list holds
    // just the three runs added, without padding, and keeps the run of 0.
    EXPECT_EQ(Stored(), "17%2147483647%5,0,17%12%1,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,1%0%-3%-2147483648");

    DataControl::ResetSavedValues();
    engine::Log::Capture cap;
    data->RetreiveUserData();
    EXPECT_TRUE(cap.Lines().empty());
    EXPECT_EQ(DataControl::RECORD_LAST, 17);
    EXPECT_EQ(DataControl::RECORD_BEST, 2147483647);
    EXPECT_EQ(DataControl::RECORD_DISTANCE_LAST_10, (Ints{5, 0, 17, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DataControl::PLAYER_CURRENT_SKIN, 12);
    EXPECT_EQ(DataControl::PLAYER_SKIN_BAG, Bag({{0, 1}, {12, 1}, {19, 1}}));
    EXPECT_EQ(DataControl::PREFS_VOLUME, 0);
    // Values no play can make are written as they are, and come back inside their ranges.
    EXPECT_EQ(DataControl::PREFS_VIBE, 1);
    EXPECT_EQ(DataControl::PLAYER_COIN, 0);
    EXPECT_TRUE(DataControl::RecordQueue.empty()) << "the queue is never loaded";
}

TEST_F(DataFixture, EachSaveWritesOnlyItsOwnValues) {
    // One DataControl saves at the end of every run, reusing what it wrote the last time: a long record
    // followed by shorter ones must leave nothing of the longer behind.
    DataControl* data = CreateData();
    // The first list has eleven entries but the stored text only the first ten, so 7654321 is
    // dropped. An empty list is written as a single 0, so that its piece still holds a number.
    struct Save {
        int last, best, coins;
        Ints lastTen;
        const char* stored;
    } saves[] = {
        {2147483647, 2147483647, -2147483647 - 1, {1111111, 2222222, 3333333, 4444444, 5555555, 6666666, 7777777,
                                                   8888888, 9999999, 1234567, 7654321},
         "2147483647%2147483647%1111111,2222222,3333333,4444444,5555555,6666666,7777777,8888888,9999999,1234567"
         "%0%0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0%1%1%-2147483648"},
        {3, 4, 5, {}, "3%4%0%0%0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0%1%1%5"},
        {0, 9, 0, {7}, "0%9%7%0%0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0%1%1%0"},
    };
    for (const Save& s : saves) {
        DataControl::ResetSavedValues();
        DataControl::RECORD_LAST = s.last;
        DataControl::RECORD_BEST = s.best;
        DataControl::PLAYER_COIN = s.coins;
        DataControl::RECORD_DISTANCE_LAST_10 = s.lastTen;
        data->SaveUserData();
        EXPECT_EQ(Stored(), s.stored);
    }
}

TEST_F(DataFixture, LoadedValuesAreHeldToTheirRanges) {
    struct Case {
        const char* stored;
        int last, best;
        Ints lastTen;
        Ints bag;
        int volume, vibe, coin;
    };
    // Negative distances and coins become 0. The bag and PREFS_VIBE turn nonzero numbers into 1,
    // so -1 and -2 give 1, while PREFS_VOLUME is clamped: 7 gives 1 but -2147483648 gives 0. Short
    // lists are filled up with zeros to ten and twenty entries.
    const Case cases[] = {
        {"-5%-7%-1,3%0%5,-1,0%7%-2%-100", 0, 0, Ints{0, 3, 0, 0, 0, 0, 0, 0, 0, 0}, Bag({{0, 1}, {1, 1}}), 1,
         1, 0},
        {"3%9%4%0%1,0,1%0%0%2147483647", 3, 9, Ints{4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Bag({{0, 1}, {2, 1}}), 0,
         0, 2147483647},
        {"1%2%3%0%0%-2147483648%2147483647%-2147483648", 1, 2, Ints{3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Bag({}), 0,
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        scene = std::make_unique<engine::Scene>();
        DataControl::ResetSavedValues();
        Store(c.stored);
        CreateData();
        EXPECT_EQ(DataControl::RECORD_LAST, c.last);
        EXPECT_EQ(DataControl::RECORD_BEST, c.best);
        EXPECT_EQ(DataControl::RECORD_DISTANCE_LAST_10, c.lastTen);
        EXPECT_EQ(DataControl::PLAYER_SKIN_BAG, c.bag);
        EXPECT_EQ(DataControl::PREFS_VOLUME, c.volume);
        EXPECT_EQ(DataControl::PREFS_VIBE, c.vibe);
        EXPECT_EQ(DataControl::PLAYER_COIN, c.coin);
    }
}

TEST_F(DataFixture, FewerThanEightPiecesKeepsWhatWasAssignedAndRewritesTheRecord) {
    // Five pieces: 5, 7, the list 1,2, skin 3 and the bag 1,1. Loading takes 5, 7 and 3, then
    // needs the volume from piece 5, counted from 0, and fails before it reaches either list.
    Store("5%7%1,2%3%1,1");
    engine::Log::Capture cap;
    CreateData();
    ASSERT_EQ(cap.Lines().size(), 1u);
    EXPECT_EQ(cap.Lines()[0].rfind("RetreiveUserData Failed With ", 0), 0u) << cap.Lines()[0];
    EXPECT_GT(cap.Lines()[0].size(), std::string("RetreiveUserData Failed With ").size());
    EXPECT_EQ(DataControl::RECORD_LAST, 5);
    EXPECT_EQ(DataControl::RECORD_BEST, 7);
    EXPECT_EQ(DataControl::PLAYER_CURRENT_SKIN, 3);
    EXPECT_EQ(DataControl::PREFS_VOLUME, 1) << "piece 5 is missing: default kept";
    EXPECT_EQ(DataControl::RECORD_DISTANCE_LAST_10, Ints(10, 0)) << "the lists come after the failure";
    EXPECT_EQ(DataControl::PLAYER_SKIN_BAG, Ints(20, 0));
    EXPECT_EQ(Stored(), "5%7%0,0,0,0,0,0,0,0,0,0%3%0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0%1%1%0");
}

TEST_F(DataFixture, TwentyOneSkinEntriesLoadTheFirstTwentyThenRewriteWithTwenty) {
    std::string bag;
    // Entries alternate 0,1,0,1 up to index 20, one more than the bag holds.
    for (int i = 0; i < 21; ++i) bag += (i ? "," : "") + std::to_string(i % 2);
    Store("4%9%1,2,3%2%" + bag + "%0%1%300");
    engine::Log::Capture cap;
    CreateData();
    // The bag is loaded after the other values checked here, so the surplus entry fails only once
    // they are in place.
    EXPECT_EQ(cap.Lines().size(), 1u);
    EXPECT_TRUE(cap.Lines()[0].starts_with("RetreiveUserData Failed With "));
    EXPECT_EQ(DataControl::RECORD_LAST, 4);
    EXPECT_EQ(DataControl::RECORD_BEST, 9);
    EXPECT_EQ(DataControl::RECORD_DISTANCE_LAST_10, (Ints{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DataControl::PLAYER_CURRENT_SKIN, 2);
    EXPECT_EQ(DataControl::PREFS_VOLUME, 0);
    EXPECT_EQ(DataControl::PLAYER_COIN, 300);
    Ints expected(20);
    for (int i = 0; i < 20; ++i) expected[i] = i % 2;
    EXPECT_EQ(DataControl::PLAYER_SKIN_BAG, expected);
    EXPECT_EQ(Stored(), "4%9%1,2,3,0,0,0,0,0,0,0%2%0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1%0%1%300");
}

TEST_F(DataFixture, ANinthPieceIsIgnoredAndStaysStoredUntilTheNextSave) {
    const std::string withNinth = std::string(kDefaultRecord) + "%future-field";
    Store(withNinth);
    DataControl::PLAYER_COIN = 0;
    engine::Log::Capture cap;
    DataControl* data = CreateData();
    EXPECT_TRUE(cap.Lines().empty());
    // A load without a failure does not write, so the unknown piece survives until SaveUserData
    // builds the text from the known values.
    EXPECT_EQ(Stored(), withNinth);
    DataControl::PLAYER_COIN = 8;
    data->SaveUserData();
    EXPECT_EQ(Stored(), "0%0%0,0,0,0,0,0,0,0,0,0%0%0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0%1%1%8");
}

// Each damaged record: what it loads before failing. Unlisted values keep their defaults.
struct Damaged {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::string text;
    // Expected after the partial load; a value that comes after the bad part in load order has its
    // default here, whatever the text says.
    int last, best, skin, volume, coin;
    Ints lastTen;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// raw bytes.
void PrintTo(const Damaged& d, std::ostream* os) {
    *os << d.name;
}

class DamagedRecord : public DataFixture, public ::testing::WithParamInterface<Damaged> {};

// Creation does the first load, which fails, and the rewrite. The second load below runs on the
// same instance and reads the rewritten text, so an empty log proves that the record is well
// formed again.
TEST_P(DamagedRecord, StopsAtTheBadPartLogsAndRewrites) {
    const Damaged& c = GetParam();
    Store(c.text);
    engine::Log::Capture cap;
    CreateData();
    ASSERT_EQ(cap.Lines().size(), 1u);
    EXPECT_TRUE(cap.Lines()[0].starts_with("RetreiveUserData Failed With ")) << cap.Lines()[0];
    EXPECT_EQ(DataControl::RECORD_LAST, c.last);
    EXPECT_EQ(DataControl::RECORD_BEST, c.best);
    EXPECT_EQ(DataControl::PLAYER_CURRENT_SKIN, c.skin);
    EXPECT_EQ(DataControl::PREFS_VOLUME, c.volume);
    EXPECT_EQ(DataControl::PLAYER_COIN, c.coin);
    EXPECT_EQ(DataControl::RECORD_DISTANCE_LAST_10, c.lastTen);
    // Rewritten in the well-formed shape: it now loads without a failure.
    cap.Clear();
    // Without the reset the values checked below could be left over from the first load.
    DataControl::ResetSavedValues();
    DataControl::_instance->RetreiveUserData();
    EXPECT_TRUE(cap.Lines().empty()) << Stored();
    EXPECT_EQ(DataControl::RECORD_LAST, c.last);
    EXPECT_EQ(DataControl::PLAYER_COIN, c.coin);
}

const std::string kBag20 = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
const Ints kZeros(10, 0);

// Each expectation follows the load order last, best, skin, volume, coins, last ten, bag. In
// space_in_skin the skin fails, so volume stays 1 although the text says 0; in coin_underflows the
// volume's 0 is already in. A bad list entry comes after the coins, so 9 is kept, along with the
// entries before the bad one. Seven percent signs make eight empty pieces, so the first number
// already fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRecord,
    ::testing::Values(
        Damaged{"letters_first", "abc%1%1%1%" + kBag20 + "%1%1%1", 0, 0, 0, 1, 0, kZeros},
        Damaged{"empty_best", "6%%1%1%" + kBag20 + "%0%1%9", 6, 0, 0, 1, 0, kZeros},
        Damaged{"best_overflows", "6%2147483648%1%1%" + kBag20 + "%0%1%9", 6, 0, 0, 1, 0, kZeros},
        Damaged{"coin_underflows", "6%7%1%2%" + kBag20 + "%0%1%-2147483649", 6, 7, 2, 0, 0, kZeros},
        Damaged{"space_in_skin", "6%7%1%1 %" + kBag20 + "%0%1%9", 6, 7, 0, 1, 0, kZeros},
        Damaged{"decimal_volume", "6%7%1%1%" + kBag20 + "%0.5%1%9", 6, 7, 1, 1, 0, kZeros},
        Damaged{"lone_sign_coin", "6%7%1%1%" + kBag20 + "%0%1%-", 6, 7, 1, 0, 0, kZeros},
        Damaged{"empty_list_entry", "6%7%4,,5%1%" + kBag20 + "%0%1%9", 6, 7, 1, 0, 9,
                Ints{4, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        Damaged{"eleven_last_ten", "6%7%1,2,3,4,5,6,7,8,9,10,11%1%" + kBag20 + "%0%1%9", 6, 7, 1, 0, 9,
                Ints{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        Damaged{"bad_bag_entry", "6%7%3%1%1,x%0%1%9", 6, 7, 1, 0, 9, Ints{3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        Damaged{"only_percent_signs", "%%%%%%%", 0, 0, 0, 1, 0, kZeros}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataFixture, ALoadedSkinOutsideTheSkinsFallsBackToTheFirstSkin) {
    // Skins run from 0 to 12: 13 is the first number past the end, and the 12 stored after the
    // loop must load as it is.
    for (int saved : {13, 99, -1, INT_MIN}) {
        SCOPED_TRACE(saved);
        Store("0%0%0%" + std::to_string(saved) + "%" + kBag20 + "%1%1%0");
        scene = std::make_unique<engine::Scene>();
        engine::Log::Capture cap;
        CreateData();
        EXPECT_TRUE(cap.Lines().empty()) << "the record format is unchanged: this is not a failure";
        EXPECT_EQ(DataControl::PLAYER_CURRENT_SKIN, 0);
    }
    Store("0%0%0%12%" + kBag20 + "%1%1%0");
    scene = std::make_unique<engine::Scene>();
    CreateData();
    EXPECT_EQ(DataControl::PLAYER_CURRENT_SKIN, 12);
}

TEST_F(DataFixture, QuittingSavesWhatChangedSinceTheLastFocusLoss) {
    CreateData();
    DataControl::PLAYER_COIN = 250;
    DataControl::PLAYER_SKIN_BAG[3] = 1;
    DataControl::SaveOnQuit();
    // Parsed into a fresh record so that the check reads the stored text and not the static
    // values. Load returns an empty string on success.
    UserRecordValues loaded;
    ASSERT_EQ(user_record::Load(Stored(), loaded), "");
    EXPECT_EQ(loaded.coin, 250);
    EXPECT_EQ(loaded.skinBag[3], 1);
}

TEST(UserRecordParseInt, AcceptsOnlyWholeDecimal32BitIntegers) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // A leading plus and leading zeros are accepted, and 007 is read as decimal 7. Spaces,
    // exponents, hex and 2147483648, one past the limit, are refused.
    for (const Case& c :
         {Case{"0", true, 0}, Case{"-0", true, 0}, Case{"+12", true, 12}, Case{"007", true, 7},
          Case{"2147483647", true, INT_MAX}, Case{"-2147483648", true, INT_MIN}, Case{"2147483648", false, 0},
          Case{"99999999999999999999", false, 0}, Case{"", false, 0}, Case{"-", false, 0},
          Case{" 1", false, 0}, Case{"1 ", false, 0}, Case{"1e3", false, 0}, Case{"0x10", false, 0},
          Case{"--1", false, 0}}) {
        SCOPED_TRACE(c.text);
        // A value no case expects, which shows that a refused text leaves out untouched.
        int out = -77;
        EXPECT_EQ(user_record::ParseInt(c.text, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.value : -77);
    }
}

}  // namespace
