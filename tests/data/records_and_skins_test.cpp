// Distance records, the last-ten book and skin ownership, including the leaderboard report of a new best.
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/fake_game_services.h"
#include "services/SocialControl.h"
#include "tests/data/data_fixture.h"

namespace {

using Ints = std::vector<int>;

// Adds a signed-in fake game service, a leaderboard name and the DataControl and SocialControl
// objects to the saved-data fixture. Tests feed distances to RecordDistance, then check the static
// record values, the text in the store and the scores that reached the fake service. The skin
// tests use the same setup.
class RecordsFixture : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        games.signedIn = true;
        services.gameServices = &games;
        // The base class has already installed the services without the game service; emplace ends
        // that installation before it makes the new one.
        installed.emplace(services);
        settings.leaderboard_deepest_mine = "deepest";
        data = CreateData();
        social = scene->CreateObject("SocialControl")->Add<SocialControl>();
    }
    void TearDown() override {
        scene.reset();
        // Cleared once the scene is gone, so that work still queued cannot run in a later test;
        // the base class then resets an already empty scene pointer.
        engine::DispatchQueue::Main().Clear();
        DataFixture::TearDown();
    }
    platform::FakeGameServices games;
    DataControl* data = nullptr;
    SocialControl* social = nullptr;
};

TEST_F(RecordsFixture, ANewBestIsReportedAndAnEqualOneIsNot) {
    data->RecordDistance(40);
    data->RecordDistance(40);
    data->RecordDistance(12);
    EXPECT_EQ(DataControl::RECORD_BEST, 40);
    EXPECT_EQ(DataControl::RECORD_LAST, 12);
    EXPECT_EQ(DataControl::RECORD_DISTANCE_LAST_10, (Ints{40, 40, 12}));
    ASSERT_EQ(games.scoreReports.size(), 1u);
    EXPECT_EQ(games.scoreReports[0].leaderboard, "deepest");
    EXPECT_EQ(games.scoreReports[0].score, 40);
}

TEST_F(RecordsFixture, ANewBestWhileSignedOutIsNeverSentLater) {
    games.signedIn = false;
    data->RecordDistance(30);
    games.signedIn = true;
    // The signed-out run already made 30 the best, so this one only equals it and sends nothing;
    // 31 is the first distance to beat it while signed in.
    data->RecordDistance(30);
    EXPECT_TRUE(games.scoreReports.empty());
    data->RecordDistance(31);
    ASSERT_EQ(games.scoreReports.size(), 1u);
    EXPECT_EQ(games.scoreReports[0].score, 31);
}

TEST_F(RecordsFixture, ARunOfZeroIsRecordedButNeverMarked) {
    data->RecordDistance(0);
    EXPECT_EQ(DataControl::RECORD_LAST, 0);
    EXPECT_EQ(DataControl::RECORD_DISTANCE_LAST_10, (Ints{0}));
    EXPECT_FALSE(data->CheckRecordBook(0));
    EXPECT_TRUE(games.scoreReports.empty());
}

TEST_F(RecordsFixture, TheEleventhRunDropsTheFirstRunOfTheLaunch) {
    for (int run = 1; run <= 11; ++run) data->RecordDistance(run * 10);
    // Eleven runs give 10 to 110; the list holds ten, so 10 falls out and is no longer marked.
    EXPECT_EQ(DataControl::RECORD_DISTANCE_LAST_10, (Ints{20, 30, 40, 50, 60, 70, 80, 90, 100, 110}));
    EXPECT_FALSE(data->CheckRecordBook(10));
    EXPECT_TRUE(data->CheckRecordBook(110));
    EXPECT_EQ(DataControl::RecordQueue.size(), 10u);
}

TEST_F(RecordsFixture, TheLoadedListMarksTheFirstRunThenOnlyThisLaunchCounts) {
    Store("0%90%90,15,7%0%0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0%1%1%0");
    data->RetreiveUserData();
    EXPECT_TRUE(data->CheckRecordBook(15));
    EXPECT_FALSE(data->CheckRecordBook(-7));
    // The first run of the launch replaces the loaded 90,15,7 instead of joining it, so 15 loses
    // its mark. The best stays 90, since 3 does not beat it.
    data->RecordDistance(3);
    EXPECT_EQ(DataControl::RECORD_DISTANCE_LAST_10, (Ints{3}));
    EXPECT_FALSE(data->CheckRecordBook(15));
    data->SaveUserData();
    EXPECT_EQ(Stored(), "3%90%3%0%0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0%1%1%0");
}

TEST_F(RecordsFixture, SkinOwnershipWithBagIndexesInAndOutOfRange) {
    for (int i = 0; i < 20; ++i) EXPECT_EQ(data->CheckSkin(i), 0) << i;
    data->BuySkin(4);
    data->BuySkin(4);
    EXPECT_EQ(data->CheckSkin(4), 1);
    EXPECT_EQ(DataControl::PLAYER_COIN, 0) << "buying takes no coins by itself";
    Ints expected(20, 0);
    expected[4] = 1;
    EXPECT_EQ(DataControl::PLAYER_SKIN_BAG, expected);
    // Valid indexes here are 0 to 19, so -1 and 20 test both edges. The last value is the smallest
    // int, written as a subtraction because 2147483648 does not fit in an int.
    for (int bad : {-1, 20, 1000, -2147483647 - 1}) {
        data->BuySkin(bad);
        EXPECT_EQ(data->CheckSkin(bad), 0) << bad;
    }
    EXPECT_EQ(DataControl::PLAYER_SKIN_BAG, expected);
}

TEST_F(RecordsFixture, SafeCurrentSkinFollowsTheSkinModelsTheSceneSupplies) {
    DataControl::PLAYER_CURRENT_SKIN = 5;
    EXPECT_EQ(DataControl::SafeCurrentSkin(), 5);
    data->wagonModelPrefabList.resize(3);
    EXPECT_EQ(DataControl::SkinCount(), 3);
    // Three models allow indexes 0 to 2, so the chosen skin 5 falls back to 0; with no models
    // listed above, it was returned unchanged.
    EXPECT_EQ(DataControl::SafeCurrentSkin(), 0);
}

}  // namespace
