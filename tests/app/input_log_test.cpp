// Input logs as --replay reads them: what a hand-edited log may hold, and the line and reason for what
// it may not.
#include <gtest/gtest.h>

#include "app/input_log.h"

namespace {

const std::string kHeader = "trundlo-input-log 1 seed 7 fps 45\n";

TEST(InputLog, SavedLogsReadBackExactly) {
    app::InputLog log;
    // This is 2^64 - 1, the largest unsigned 64-bit value. The next number up, ending in 616, is
    // refused in the second test.
    log.seed = 18446744073709551615u;
    log.fps = 59.94;
    log.Add({0, "down", 7, 270, 480.5f, ""});
    log.Add({1, "move", 7, 123.456789f, -0.1f, ""});
    // Space, newline and percent sign would each upset a format of one event per line with percent
    // codes, so they must be escaped on saving. The literal is split after \x1f because a hex
    // escape takes every hex digit that follows, and the "30" would become part of it.
    log.Add({3, "type", 0, 0, 0,
             "PLAYER_MAX_SPEED/Input\x1f"
             "30 %and\nmore"});
    log.Add({3, "mode", 0, 0, 0, "rewarded flaky"});
    const std::string path = testing::TempDir() + "/input_log_test.log";
    std::string error;
    ASSERT_TRUE(log.Save(path, error)) << error;
    const auto back = app::InputLog::Load(path, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, log.seed);
    EXPECT_DOUBLE_EQ(back->fps, 59.94);
    ASSERT_EQ(back->events.size(), 4u);
    EXPECT_EQ(back->events[0].y, 480.5f);
    // The comparison is exact, so the saved text must carry enough digits to give back the same
    // float.
    EXPECT_EQ(back->events[1].x, 123.456789f) << "positions come back bit for bit";
    EXPECT_EQ(back->events[1].y, -0.1f);
    EXPECT_EQ(back->events[2].text, log.events[2].text);
    EXPECT_EQ(back->lines, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(back->Format(), log.Format());
}

TEST(InputLog, BadLinesNameTheLineAndTheReason) {
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"", "r:1: empty file"},
        {"hello\n", "r:1: not a trundlo input log"},
        {"trundlo-input-log 2 seed 7 fps 45\n", "r:1: input log version 2 is not known"},
        {"trundlo-input-log 1 seed -1 fps 45\n", "r:1: the seed must be a whole number"},
        {"trundlo-input-log 1 seed 18446744073709551616 fps 45\n", "r:1: the seed must be a whole number"},
        {"trundlo-input-log 1 seed 7 fps 0\n", "r:1: fps must be a number from 1 to 1000 (got '0')"},
        {"trundlo-input-log 1 seed 7 fps -45\n", "r:1: fps must be a number from 1 to 1000 (got '-45')"},
        {"trundlo-input-log 1 seed 7 fps nan\n", "r:1: fps must be a number from 1 to 1000"},
        {kHeader + "10 text 0 0 0 %ZZ\n", "r:2: bad percent code"},
        {kHeader + "10 text 0 0 0 ab%4\n", "r:2: bad percent code"},
        {kHeader + "10 text 0 0 0 %\n", "r:2: bad percent code"},
        {kHeader + "\n5 jump 0 0 0 -\n", "r:3: unknown event kind 'jump'"},
        {kHeader + "1e12 down 7 0 0 -\n", "r:2: the frame must be a whole number from 0 to 100000000"},
        {kHeader + "1000000000000 down 7 0 0 -\n", "r:2: the frame must be a whole number from 0"},
        {kHeader + "18446744073709551615 down 7 0 0 -\n", "r:2: the frame must be a whole number from 0"},
        {kHeader + "-1 down 7 0 0 -\n", "r:2: the frame must be a whole number from 0"},
        {kHeader + "9 down 7 0 0 -\n8 up 7 0 0 -\n", "r:3: frame 8 comes before frame 9"},
        {kHeader + "1 down 99999999999 0 0 -\n", "r:2: the id must be a whole number"},
        {kHeader + "1 down 7 nan 0 -\n", "r:2: the position must be two finite numbers"},
        {kHeader + "1 down 7 1e39 0 -\n", "r:2: the position must be two finite numbers"},
        {kHeader + "1 down 7 0 0\n", "r:2: an event is FRAME KIND ID X Y TEXT"},
        {kHeader + "1 down 7 0 0 - extra\n", "r:2: an event is FRAME KIND ID X Y TEXT"},
        {kHeader + "1 focus 2 0 0 -\n", "r:2: focus takes id 0 (lost) or 1 (gained)"},
        {kHeader + "1 mode 0 0 0 rewarded%20sometimes\n", "r:2: mode takes"},
        {kHeader + "1 video 0 0 0 skip\n", "r:2: video takes 'finish' or 'close'"},
        {kHeader + "1 signin 0 0 0 maybe\n", "r:2: signin takes 'yes' or 'no'"},
        {kHeader + "1 type 0 0 0 -\n", "r:2: type needs a name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        // The "r" is the source name that opens each message, as in "r:2: bad percent code".
        const auto log = app::InputLog::Parse(c.text, "r", error);
        EXPECT_FALSE(log);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. An expected text may therefore stop before the end of the message.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

}  // namespace
