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
    // ASSERT rather than EXPECT, because the checks below index up to commands[21] and would read
    // past the end of a shorter list. The script has 25 lines, of which the comment yields no
    // command, hence 24. A new line put in the middle shifts the later indices.
    ASSERT_EQ(s.commands.size(), 24u);
    EXPECT_EQ(s.commands[0].op, app::ScriptOp::Wait);
    EXPECT_DOUBLE_EQ(s.commands[0].number, 1.5);
    // Lines are counted from 1 and comment lines count too, so the number matches what an editor
    // shows.
    EXPECT_EQ(s.commands[0].line, 2);
    // The name ends at the first blank, and the trailing comment leaves nothing behind in it.
    EXPECT_EQ(s.commands[2].name, "TapToStart");
    // type takes its first word as the name and keeps the rest of the line as one argument, inner
    // spaces included.
    EXPECT_EQ(s.commands[5].argument, "30 and more");
    EXPECT_EQ(s.commands[18].name, "RAIL_APPEAR_RATE");
    // The comma-separated list stays one string; the parser does not split it.
    EXPECT_EQ(s.commands[18].argument, "5,8,12");
    const auto& until = s.commands[19];
    EXPECT_EQ(until.condition.field, "state");
    EXPECT_EQ(until.condition.value, "GAME");
    // number is shared between commands: for until it holds the seconds after within, for wait the
    // seconds to wait.
    EXPECT_DOUBLE_EQ(until.number, 5);
    EXPECT_EQ(s.commands[20].condition.kind, app::Condition::Kind::Popup);
    EXPECT_DOUBLE_EQ(s.commands[20].number, 60) << "the default time-out";
    EXPECT_EQ(s.commands[21].condition.kind, app::Condition::Kind::NoPopup);
}

// Each text is parsed under the file name "f", so a message starts with "f:" and the line of the
// bad command. The numeric cases tell malformed values (nan, 0x10) from well-formed ones beyond
// the limit (1e300), which get a different message.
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
        {"wait inf\n", "f:1: not a number of seconds: inf"},
        {"wait 0x10\n", "f:1: not a number of seconds: 0x10"},
        {"wait 1e300\n", "f:1: wait takes at most 3600 seconds: 1e300"},
        {"wait 3600.5\n", "f:1: wait takes at most 3600 seconds"},
        {"frames 99999999999999999999\n", "f:1: frames takes at most 100000000: 99999999999999999999"},
        {"frames 1e300\n", "f:1: frames takes at most 100000000: 1e300"},
        {"frames -5\n", "f:1: not a number of frames: -5"},
        {"until score > 3 within 1e300\n", "f:1: within takes at most 3600 seconds: 1e300"},
        {"until score > 3 within 0\n", "f:1: within takes a number of seconds: 0"},
        // a vertical tab or form feed separates words like a space does
        {"\v\nfly\fhigh\n", "f:2: unknown command 'fly'"},
    };
    for (const auto& c : cases) {
        const auto s = app::ParseScript(c.text, "f");
        // Stops the test at the first text that parses, since the next check dereferences the
        // error.
        ASSERT_TRUE(s.error) << c.text;
        // rfind with position 0 can match only at the start, so this is a prefix test. An expected
        // text may therefore stop early, as the one for "wait 3600.5" does before the value.
        EXPECT_EQ(s.error->rfind(c.expected, 0), 0u) << *s.error;
        // An error comes with no commands, so a refused line never shows up as a command to run.
        EXPECT_TRUE(s.commands.empty());
    }
}

TEST(Script, BlanksOfEveryKindAreBlank) {
    // Lines made only of white space are empty lines, whichever blank they use; the limits themselves are
    // accepted.
    const auto s = app::ParseScript(
        "\v\n\f\n \t\r\n\v\f\nwait\v3600\f\nframes\t100000000\r\n"
        "until score > 3 within 3600\ntype A/Input \va b\n",
        "f");
    ASSERT_FALSE(s.error) << *s.error;
    ASSERT_EQ(s.commands.size(), 4u);
    // Four blank lines come before wait. A vertical tab or form feed does not end a line; if it
    // did, this number would be higher than 5.
    EXPECT_EQ(s.commands[0].line, 5);
    EXPECT_DOUBLE_EQ(s.commands[0].number, 3600);
    EXPECT_DOUBLE_EQ(s.commands[1].number, 100000000);
    // The run of blanks before the argument is dropped whole, vertical tab included, while the
    // space inside it stays.
    EXPECT_EQ(s.commands[3].argument, "a b");
}

TEST(Script, ComparesNumbersNumericallyAndNamesAsText) {
    // As text "10" sorts before "9", so this holds only if both sides are compared as numbers.
    EXPECT_TRUE(app::Compare("10", app::CompareOp::Gt, "9"));
    // These differ as strings but are equal as numbers.
    EXPECT_TRUE(app::Compare("1.80", app::CompareOp::Eq, "1.8"));
    EXPECT_TRUE(app::Compare("GAME", app::CompareOp::Eq, "GAME"));
    EXPECT_TRUE(app::Compare("true", app::CompareOp::Ne, "false"));
    EXPECT_FALSE(app::Compare("MENU", app::CompareOp::Eq, "GAME"));
}

}  // namespace

#include "app/options.h"

namespace {
// Each case must end in a request to exit with code 2 and a message naming the option at fault.
// The numeric cases sit at or just past a limit, such as 0 and 100000001 for --frames, or are not
// plain numbers at all. The largest seed is 2^64 - 1, so 18446744073709551616 is the first that no
// longer fits in 64 bits.
TEST(Options, ContradictionsAndUnusableNumbersAreRefusedWithExitCodeTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* message;  // the start of what is printed, after "trundlo: "
    };
    // Negative values are written as --name=value, in the same word as their option.
    const Case cases[] = {
        {{"--telemetry", "t.jsonl"}, "--telemetry, --record and --replay need --headless"},
        {{"--headless", "--runs", "3"}, "--runs goes with --autoplay"},
        {{"--headless", "--record", "a", "--replay", "/dev/null"}, "--record and --replay cannot"},
        {{"--headless", "--autoplay", "--replay", "/dev/null"}, "--replay plays its recorded inputs alone"},
        {{"--headless", "--screenshot", "x.png"}, "--screenshot needs a window"},
        {{"--frames", "soon"}, "--frames must be a whole number from 1 to 100000000 (got 'soon')"},
        {{"--headless", "--fps", "nan"}, "--fps must be a number from 1 to 1000 (got 'nan')"},
        {{"--headless", "--fps", "inf"}, "--fps must be a number from 1 to 1000"},
        {{"--headless", "--fps", "0"}, "--fps must be a number from 1 to 1000"},
        {{"--headless", "--fps=-45"}, "--fps must be a number from 1 to 1000 (got '-45')"},
        {{"--headless", "--frames=-5"}, "--frames must be a whole number from 1 to 100000000 (got '-5')"},
        {{"--headless", "--frames", "0"}, "--frames must be a whole number from 1"},
        {{"--headless", "--frames", "1e3"}, "--frames must be a whole number from 1"},
        {{"--headless", "--frames", "100000001"}, "--frames must be a whole number from 1 to 100000000"},
        {{"--headless", "--seed=-1"}, "--seed must be a whole number from 0 to 18446744073709551615"},
        {{"--headless", "--seed", "18446744073709551616"}, "--seed must be a whole number from 0"},
        {{"--headless", "--seed", "99999999999999999999"}, "--seed must be a whole number from 0"},
        {{"--headless", "--autoplay", "--runs", "0"}, "--runs must be a whole number from 1 to 1000000"},
        {{"--screenshot", "x.png", "--screenshot-frame", "2.5"}, "--screenshot-frame must be a whole number"},
    };
    for (const auto& c : cases) {
        const auto parsed = app::ParseOptions(c.args, "test");
        // Names the failing case by its last argument. The checks below are EXPECTs, so one bad
        // case does not hide the others.
        SCOPED_TRACE(c.args.back());
        EXPECT_TRUE(parsed.exit);
        EXPECT_EQ(parsed.exitCode, 2);
        EXPECT_EQ(parsed.message.rfind(std::string("trundlo: ") + c.message, 0), 0u) << parsed.message;
    }
    // The same options are accepted in a valid combination: --runs is refused above without
    // --autoplay and passes here with it.
    const auto ok = app::ParseOptions({"--headless", "--autoplay", "--runs", "3", "--seed", "9"}, "test");
    EXPECT_FALSE(ok.exit) << ok.message;
    EXPECT_EQ(ok.options.runs, 3);
    EXPECT_EQ(ok.options.seed, 9u);
    // The upper limits of --seed and --frames are themselves allowed, and --fps, unlike those two,
    // may have a fraction.
    const auto edges = app::ParseOptions(
        {"--headless", "--seed", "18446744073709551615", "--fps", "59.94", "--frames", "100000000"}, "test");
    EXPECT_FALSE(edges.exit) << edges.message;
    EXPECT_EQ(edges.options.seed, 18446744073709551615u);
    EXPECT_DOUBLE_EQ(edges.options.fps, 59.94);
    EXPECT_EQ(edges.options.frames, 100000000u);
    EXPECT_FALSE(app::ParseOptions({"--headless"}, "test").options.seed) << "no seed unless one is given";
}
}  // namespace
