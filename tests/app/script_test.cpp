// The headless script language: what parses, and the messages for what does not.
#include <gtest/gtest.h>

#include "app/script.h"

namespace {

TEST(Script, ParsesEveryCommandKind) {
    const auto s = app::ParseScript(
        "# a comment\n"
        "wait 1.5\nframes 10\ntap TapToStart   # trailing comment\n"
        "down PlayArea\nup PlayArea\ntype PLAYER_MAX_SPEED/Input 30 and more\nprint SkinItem3/BuyButton\n"
        "get WAGON_PATTERN_RATE_0\nhold\nrelease\nback\nfocus lost\nfocus gained\n"
        "ads rewarded flaky\nads interstitial offline\nvideo finish\nvideo close\nsignin no\n"
        "set RAIL_APPEAR_RATE 5,8,12\nuntil state == GAME within 5\nuntil popup UI_GameRetryPopup\n"
        "until no popup UI_GameRetryPopup\ndump\nquit\n",
        "t.txt");
    ASSERT_FALSE(s.error) << *s.error;
    ASSERT_EQ(s.commands.size(), 24u);
    EXPECT_EQ(s.commands[0].op, app::ScriptOp::Wait);
    EXPECT_DOUBLE_EQ(s.commands[0].number, 1.5);
    EXPECT_EQ(s.commands[0].line, 2);
    EXPECT_EQ(s.commands[2].name, "TapToStart");
    EXPECT_EQ(s.commands[5].argument, "30 and more");
    EXPECT_EQ(s.commands[18].name, "RAIL_APPEAR_RATE");
    EXPECT_EQ(s.commands[18].argument, "5,8,12");
    const auto& until = s.commands[19];
    EXPECT_EQ(until.condition.field, "state");
    EXPECT_EQ(until.condition.value, "GAME");
    EXPECT_DOUBLE_EQ(until.number, 5);
    EXPECT_EQ(s.commands[20].condition.kind, app::Condition::Kind::Popup);
    EXPECT_DOUBLE_EQ(s.commands[20].number, 60) << "the default time-out";
    EXPECT_EQ(s.commands[21].condition.kind, app::Condition::Kind::NoPopup);
}

TEST(Script, BadLinesNameTheFileTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"wait\n", "f:1: wait takes one number"},
        {"\n\nwait soon\n", "f:3: not a number of seconds: soon"},
        {"frames 1.5\n", "f:1: frames takes a whole number"},
        {"jump\n", "f:1: unknown command 'jump'"},
        {"focus away\n", "f:1: focus takes 'lost' or 'gained'"},
        {"ads rewarded maybe\n", "f:1: ads rewarded takes ready, offline or flaky"},
        {"until score ~ 3\n", "f:1: unknown comparison '~'"},
        {"until score > 3 within -1\n", "f:1: within takes a number of seconds"},
        {"tap\n", "f:1: tap takes one name"},
        {"wait nan\n", "f:1: not a number of seconds: nan"},
    };
    for (const auto& c : cases) {
        const auto s = app::ParseScript(c.text, "f");
        ASSERT_TRUE(s.error) << c.text;
        EXPECT_EQ(s.error->rfind(c.expected, 0), 0u) << *s.error;
        EXPECT_TRUE(s.commands.empty());
    }
}

TEST(Script, ComparesNumbersNumericallyAndNamesAsText) {
    EXPECT_TRUE(app::Compare("10", app::CompareOp::Gt, "9"));
    EXPECT_TRUE(app::Compare("1.80", app::CompareOp::Eq, "1.8"));
    EXPECT_TRUE(app::Compare("GAME", app::CompareOp::Eq, "GAME"));
    EXPECT_TRUE(app::Compare("true", app::CompareOp::Ne, "false"));
    EXPECT_FALSE(app::Compare("MENU", app::CompareOp::Eq, "GAME"));
}

}  // namespace

#include "app/options.h"

namespace {
TEST(Options, ContradictionsAreRefusedWithExitCodeTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--telemetry", "t.jsonl"},
        {"--headless", "--runs", "3"},
        {"--headless", "--record", "a", "--replay", "/dev/null"},
        {"--headless", "--autoplay", "--replay", "/dev/null"},
        {"--headless", "--screenshot", "x.png"},
        {"--frames", "soon"},
    };
    for (const auto& args : cases) {
        const auto parsed = app::ParseOptions(args, "test");
        EXPECT_TRUE(parsed.exit) << args[0];
        EXPECT_EQ(parsed.exitCode, 2) << args[0];
        EXPECT_FALSE(parsed.message.empty());
    }
    const auto ok = app::ParseOptions({"--headless", "--autoplay", "--runs", "3", "--seed", "9"}, "test");
    EXPECT_FALSE(ok.exit) << ok.message;
    EXPECT_EQ(ok.options.runs, 3);
    EXPECT_EQ(ok.options.seed, 9u);
}
}  // namespace
