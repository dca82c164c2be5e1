// Tuning values the run divides by, set to 0 or below (a failed parse on the panel stores 0): the real game
// keeps every number finite, the belt keeps its pieces, and braking still brings the juggernaut that ends
// the run.
#include <cmath>

#include "tests/app/game_fixture.h"

namespace {

using game_test::GameTest;

// Plays the real game through a script once for each bad tuning value and checks that the run
// stays finite and still ends in a crash. Each case resets the process state, changes one value,
// starts a run, holds the brake and waits for the continue offer. The telemetry then shows every
// recorded frame, and the live session shows where the belt pieces ended up.
class ZeroDivisorTest : public GameTest {};

TEST_F(ZeroDivisorTest, ZeroAndNegativeDivisorsKeepTheRunFiniteAndACrashStillEndsIt) {
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"ZERO_MAX_TIME", "0"},    {"ZERO_MAX_TIME", "-1"},       {"FEVER_RUNTIME", "0"},
        {"FEVER_RUNTIME", "-1"},   {"FEVER_STACK_CAPACITY", "0"}, {"FEVER_STACK_CAPACITY", "-1"},
        {"PLAYER_MAX_SPEED", "0"}, {"PLAYER_MAX_SPEED", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        game_test::ResetProcessState();
        app::Options options = BaseOptions();
        options.telemetry = (dir.Path() / "divisor.jsonl").string();
        int code = -1;
        // The value is set before the tap, so the run starts with it. The 100 frames without
        // braking exercise acceleration and the fever gauge before the hold brings the juggernaut.
        auto session = RunScriptLive(std::string("wait 3\n") + "set " + c.name + " " + c.value +
                                         "\n"
                                         "tap TapToStart\n"
                                         "frames 100\n"
                                         "hold\n"
                                         "until isCheckingGameover == true within 20\n",
                                     options, code);
        ASSERT_TRUE(session);
        EXPECT_EQ(code, 0) << "the crash came";

        const auto lines = game_test::ReadTelemetry(options.telemetry);
        ASSERT_GT(lines.size(), 200u);
        for (const auto& line : lines) {
            for (const char* field : {"PLAYER_SPEED", "accTimeStack", "feverStack"}) {
                const std::string v = line.Get(field);
                // The empty check comes first because std::stod throws on an empty string. It does
                // parse "nan" and "inf", so such values reach isfinite and fail there.
                ASSERT_TRUE(!v.empty() && std::isfinite(std::stod(v))) << field << " in " << line.json;
            }
        }
        // The returned session is still in scope, so the stage can be inspected after the script
        // has ended.
        const StageControl* stage = StageControl::_instance;
        ASSERT_NE(stage, nullptr);
        EXPECT_TRUE(stage->isCheckingGameover);
        for (const engine::Node* piece : stage->playerRailRoad) {
            const engine::Vec3 p = piece->localPosition();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            EXPECT_GE(p.z, -28.0f - 5.2f);
            EXPECT_LE(p.z, 50.0f);
        }
    }
}

}  // namespace
