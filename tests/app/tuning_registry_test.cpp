// Tuning values by name for the driver's `get` and `set`: pattern-row names with any index, and a set
// pattern row reaching the rails' cumulative rows.
#include "app/tuning_registry.h"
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

}  // namespace
