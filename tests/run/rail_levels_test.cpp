// Rail emission and the level step: the level each rail of a run gets, tables of unequal or zero length
// from the developer panel, and the cap on rails waiting in the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "data/PlatformServices.h"
#include "platform/testing/fake_game_services.h"
#include "rails/rail/RailControl.h"
#include "services/SocialControl.h"
#include "tests/run/stage_fixture.h"

namespace {

class RailLevels : public runtest::StageFixture {
protected:
    // Sends rails 1..n the way the run update does, recording the wagon chance and the level each
    // rail was sent with (the values set by the level step after the rail before it).
    void PassRails(int n, std::vector<float>& rateOfRail, std::vector<int>& levelOfRail) {
        rateOfRail.assign(n + 1, -1);
        levelOfRail.assign(n + 1, -1);
        for (int rail = 1; rail <= n; ++rail) {
            stage->currentRailPassed = rail;
            rateOfRail[rail] = stage->CURRENT_RAIL_APPEAR_RATE;
            levelOfRail[rail] = rail == 1 ? -1 : stage->currentLevel;
            stage->RefreshByData();
        }
    }
};

TEST_F(RailLevels, EveryRailOfARunGetsTheLevelOfTheTable) {
    stage->StartGame();
    EXPECT_EQ(stage->NEXT_LEVELCHANGE, 99999);
    EXPECT_EQ(stage->CURRENT_WAGON_PATTERN_RATE, std::vector<float>(13, 0.0f));
    std::vector<float> rate;
    std::vector<int> level;
    PassRails(10000, rate, level);
    struct Case {
        int rail, level;
    } cases[] = {{2, 0},    {150, 0},  {151, 1},  {300, 1},  {301, 2},  {450, 2},  {451, 3},
                 {600, 3},  {601, 4},  {750, 4},  {751, 5},  {900, 5},  {901, 6},  {1200, 6},
                 {1201, 7}, {1600, 7}, {1601, 8}, {2000, 8}, {2001, 9}, {5000, 9}, {10000, 9}};
    EXPECT_FLOAT_EQ(rate[1], 0.0f);  // the first rail of a run: still the reset level state
    for (const auto& c : cases) {
        EXPECT_EQ(level[c.rail], c.level) << "rail " << c.rail;
        EXPECT_FLOAT_EQ(rate[c.rail], DataControl::RAIL_APPEAR_RATE[c.level]) << "rail " << c.rail;
    }
    EXPECT_EQ(stage->currentLevel, 9);
    EXPECT_EQ(stage->NEXT_LEVELCHANGE, 999999);
    EXPECT_EQ(stage->CURRENT_WAGON_PATTERN_RATE, DataControl::WAGON_PATTERN_RATE_SUM[9]);
}

TEST_F(RailLevels, TablesOfUnequalLengthAreClampedEachOnItsOwn) {
    const std::vector<float> ten{150, 300, 450, 600, 750, 900, 1200, 1600, 2000, 999999};
    const std::vector<float> tenRates{5, 8, 12, 16, 20, 24, 28, 34, 40, 50};
    struct Case {
        const char* name;
        std::vector<float> intervals, rates;
        std::size_t patternRows;
        int lastLevel;   // the level far into the run (the interval table decides where it stops)
        float lastRate;  // the wagon chance then
        int lastNext;    // NEXT_LEVELCHANGE then
    } cases[] = {
        {"short rates", ten, {5, 8, 12}, 10, 9, 12, 999999},
        {"short intervals", {100, 200, 999999}, tenRates, 10, 2, 12, 999999},
        {"few pattern rows", ten, tenRates, 4, 9, 50, 999999},
        {"empty rates", {150, 300, 999999}, {}, 10, 2, 0, 999999},
        {"empty intervals: rises every rail", {}, {5, 8, 12}, 10, 2999, 12, 0},
        {"no pattern rows", {150, 999999}, {5, 8}, 0, 1, 8, 999999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataControl::ResetTuning();
        DataControl::LEVEL_INTERVAL_PER_RAIL = c.intervals;
        DataControl::RAIL_APPEAR_RATE = c.rates;
        DataControl::WAGON_PATTERN_RATE_SUM.resize(c.patternRows);
        DataControl::SetupWagonPatternRate();
        stage->StartGame();
        std::vector<float> rate;
        std::vector<int> level;
        PassRails(3000, rate, level);
        EXPECT_EQ(stage->currentLevel, c.lastLevel);
        EXPECT_FLOAT_EQ(stage->CURRENT_RAIL_APPEAR_RATE, c.lastRate);
        EXPECT_EQ(stage->NEXT_LEVELCHANGE, c.lastNext);
        if (c.patternRows == 0) {
            EXPECT_EQ(stage->CURRENT_WAGON_PATTERN_RATE, std::vector<float>(13, 0.0f));
        } else {
            const int row = std::min(c.lastLevel, static_cast<int>(c.patternRows) - 1);
            EXPECT_EQ(stage->CURRENT_WAGON_PATTERN_RATE, DataControl::WAGON_PATTERN_RATE_SUM[row]);
        }
    }
}

TEST_F(RailLevels, IntervalsOutsideIntsRangeGiveAThresholdInsideIt) {
    struct Case {
        float interval;
        int next;
    } cases[] = {{150.9f, 150},
                 {-5.5f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {1e38f, std::numeric_limits<int>::max()},
                 {-1e38f, 0},
                 {3e9f, std::numeric_limits<int>::max()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        DataControl::LEVEL_INTERVAL_PER_RAIL = {c.interval, 300};
        stage->StartGame();
        stage->currentRailPassed = 1;
        stage->RefreshByData();
        EXPECT_EQ(stage->NEXT_LEVELCHANGE, c.next);
    }
}

TEST_F(RailLevels, MenuSendsAnOccasionalSafeRailAndStopsAtSixWaiting) {
    ASSERT_EQ(stage->state, GameState::MENU);
    StageControl::PLAYER_SPEED = 5;  // the menu speed
    int sentWhileBelowCap = 0;
    for (int i = 0; i < 45 * 200; ++i) {
        const float before = stage->railPopupStack;
        const int rails = LiveRails();
        Frames(1);
        const int sent = LiveRails() - rails;
        EXPECT_LE(sent, 1);
        if (sent == 1) {
            ++sentWhileBelowCap;
            EXPECT_LT(stage->railPopupStack, before + 5 * runtest::kFrame);  // one spacing was taken
        }
    }
    EXPECT_EQ(LiveRails(), 6);
    EXPECT_EQ(sentWhileBelowCap, 6);
    EXPECT_EQ(stage->currentRailPassed, 0);
    EXPECT_EQ(stage->currentLevel, 0);
    EXPECT_EQ(StageControl::currentPlayerRailSpeed, engine::Vec3(0, 0, 0));  // menu rails stay put
}

TEST_F(RailLevels, MenuRailsComeAboutOncePerTenUnits) {
    StageControl::PLAYER_SPEED = 5;
    int sent = 0;
    for (int i = 0; i < 45 * 20; ++i) {  // 100 units of travel, clearing the stage so the cap stays out
        const int rails = LiveRails();
        Frames(1);
        sent += LiveRails() - rails;
        for (engine::Node* r : stage->railParent->children()) engine::Destroy(&r->object());
    }
    EXPECT_GE(sent, 3);
    EXPECT_LE(sent, 25);
}

TEST_F(RailLevels, ARunToTenThousandRailsReportsTheSevenMilestonesOnceEachInRisingOrder) {
    platform::FakeGameServices games;
    games.signedIn = true;
    PlatformServices services;
    services.gameServices = &games;
    ScopedPlatformServices installed(services);
    auto* data = scene.CreateObject("Data")->Add<DataControl>();
    scene.CreateObject("Social")->Add<SocialControl>();

    DataControl::PLAYER_MAX_SPEED = 4500;  // about 100 rails a frame at top speed
    for (int run = 0; run < 2; ++run) {
        games.progressReports.clear();
        stage->StartGame();
        for (int i = 0; i < 2000 && stage->currentRailPassed < 10100; ++i) Frames(1);
        ASSERT_GE(stage->currentRailPassed, 10000);
        const std::string expected[] = {data->run500key,  data->run1000key, data->run2000key,
                                        data->run3000key, data->run5000key, data->run7000key,
                                        data->run10000key};
        ASSERT_EQ(games.progressReports.size(), 7u) << "run " << run;
        for (std::size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(games.progressReports[i].id, expected[i]) << "run " << run;
            EXPECT_EQ(games.progressReports[i].percent, 100.0);
        }
        stage->CheckGameOver();
        stage->GameOver();
        stage->CleanAndGotoMenu();
        Frames(1);
    }
}

TEST_F(RailLevels, RealRailsScrollAwayInARunAndWaitAtTheStageStartInTheMenu) {
    engine::Log::SetStderr(false);
    stage->railPrefab = engine::Template("Rail", [](engine::SceneObject& r) { r.Add<RailControl>(); });
    StageControl::PLAYER_SPEED = 5;
    Frames(45 * 60);  // a minute in the menu
    EXPECT_EQ(LiveRails(), 6);
    for (const engine::Node* rail : stage->railParent->children())
        EXPECT_NEAR(rail->localPosition().z, 60.0f, 1.0f);  // menu rails do not scroll

    stage->StartGame();
    Frames(45 * 10);
    // Rails leave past the stage end: about 80 units of track hold them, one per unit.
    EXPECT_GT(stage->currentRailPassed, 150);
    EXPECT_LE(LiveRails(), 90);
    for (const engine::Node* rail : stage->railParent->children()) {
        EXPECT_GT(rail->localPosition().z, -21.0f);
        EXPECT_LE(rail->localPosition().z, 60.0f);
    }
    engine::Log::SetStderr(true);
}

}  // namespace
