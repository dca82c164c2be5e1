// Tuning values by name for the driver's `get` and `set`: pattern-row names with any index, and a set
// pattern row reaching the rails' cumulative rows.
#include "app/tuning_registry.h"

#include <type_traits>

#include "data/TuningTable.h"
#include "tests/app/game_fixture.h"

namespace {

using game_test::GameTest;

class TuningRegistryTest : public GameTest {};

TEST_F(TuningRegistryTest, PatternRowIndexesOutOfRangeAreUnknownNames) {
    for (const char* name : {"WAGON_PATTERN_RATE_10", "WAGON_PATTERN_RATE_99999999999999999999999",
                             "WAGON_PATTERN_RATE_18446744073709551616", "WAGON_PATTERN_RATE_-1",
                             "WAGON_PATTERN_RATE_+1", "WAGON_PATTERN_RATE_1x", "WAGON_PATTERN_RATE_"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(app::GetTuning(name).has_value());
        EXPECT_NE(app::SetTuning(name, "1,2"), "");
    }
    EXPECT_EQ(app::GetTuning("WAGON_PATTERN_RATE_09"), app::GetTuning("WAGON_PATTERN_RATE_9"));
}

TEST_F(TuningRegistryTest, ALongIndexInAScriptIsABadLineNotACrash) {
    for (const char* line : {"get WAGON_PATTERN_RATE_99999999999999999999999\n",
                             "set WAGON_PATTERN_RATE_99999999999999999999999 1,2\n"}) {
        SCOPED_TRACE(line);
        testing::internal::CaptureStderr();
        const int code = RunScript(line, BaseOptions());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2);
        EXPECT_NE(err.find("script.txt:1: unknown tuning value"), std::string::npos) << err;
        game_test::ResetProcessState();
    }
}

TEST_F(TuningRegistryTest, SettingAPatternRowRebuildsItsCumulativeRow) {
    DataControl::SetupWagonPatternRate();
    EXPECT_EQ(app::SetTuning("WAGON_PATTERN_RATE_4", "0,0,0,0,0,0,0,0,0,0,0,0,25"), "");
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE_SUM[4],
              (std::vector<float>{100, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25}));
}

// Every value of the tuning table answers `get` by its name (a per-level table by NAME_0), takes a `set`, and
// goes back to its launch default on reset: a line added to the table reaches all three.
TEST_F(TuningRegistryTest, EveryPanelValueOfTheTableIsReachableByNameAndResets) {
    struct Case {
        std::string name;
        std::string launch;
    };
    std::vector<Case> cases;
#define TUNING_CASE(NAME, TYPE, FORMAT, ...)                                                                \
    cases.push_back({std::is_same_v<tuning::FORMAT, tuning::LevelRows> ? #NAME "_0" : #NAME,                \
                     app::GetTuning(std::is_same_v<tuning::FORMAT, tuning::LevelRows> ? #NAME "_0" : #NAME) \
                         .value_or("?")});
    TRUNDLO_PANEL_TUNING(TUNING_CASE)
#undef TUNING_CASE
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(c.launch, "?");
        EXPECT_EQ(app::SetTuning(c.name, "7"), "");
        EXPECT_EQ(app::GetTuning(c.name), "7");
    }
    DataControl::ResetTuning();
    for (const Case& c : cases) EXPECT_EQ(app::GetTuning(c.name), c.launch) << c.name;
    EXPECT_EQ(app::GetTuning("PLAYER_MAX_SPEED"), "25");
    EXPECT_EQ(app::GetTuning("LEVEL_INTERVAL_PER_RAIL"), "150,300,450,600,750,900,1200,1600,2000,999999");
    EXPECT_FALSE(app::GetTuning("REWARD_VIDEO_USED").has_value()) << "not a panel value";
}

}  // namespace
