// The headless driver end to end: the run update's default timings as the telemetry shows them, a bad
// script line, a record and its replay giving the same telemetry, and the bot over many runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/input_log.h"
#include "tests/app/game_fixture.h"

namespace {

using game_test::GameTest;
using game_test::ReadTelemetry;
using game_test::TelemetryLine;

// Runs whole sessions through the driver and judges them from outside, by exit code, captured
// output and the telemetry file. Plain scripts go through the fixture's RunScript; tests that
// replay a log or let the bot play build the session and driver themselves. The game keeps values
// in process-wide statics and the fixture resets them only around a whole test, so a test that
// runs several sessions must call ResetProcessState between them.
class HeadlessDriverTest : public GameTest {};

// Returns the line's own "frame" value, not its index in the vector, or -1 when no line matches.
// Num throws on a field the line lacks, so a predicate may only read numbers that every line
// visited carries.
int FirstFrameWhere(const std::vector<TelemetryLine>& lines,
                    const std::function<bool(const TelemetryLine&)>& f) {
    for (const auto& l : lines) {
        if (f(l)) return static_cast<int>(l.Num("frame"));
    }
    return -1;
}

TEST_F(HeadlessDriverTest, TelemetryShowsTheDefaultTimingsOfARun) {
    std::string telemetry;
    // No wagons, so nothing ends the run while the timings play out.
    const int code = RunScript(
        "set RAIL_APPEAR_RATE 0\n"
        "wait 3\n"
        "tap TapToStart\n"
        "until state == GAME within 5\n"
        "wait 11\n",
        BaseOptions(), &telemetry);
    ASSERT_EQ(code, 0);
    const auto lines = ReadTelemetry(telemetry);
    const int start = FirstFrameWhere(lines, [](const auto& l) { return l.Get("state") == "GAME"; });
    const int top = FirstFrameWhere(lines, [](const auto& l) { return l.Num("PLAYER_SPEED") >= 25 - 1e-3; });
    const int boost = FirstFrameWhere(lines, [](const auto& l) { return l.Get("isBoosting") == "true"; });
    // isBoosting is also false before the boost, so only frames after its start count.
    const int boostEnd = FirstFrameWhere(
        lines, [boost](const auto& l) { return l.Num("frame") > boost && l.Get("isBoosting") == "false"; });
    // Rules out the -1 of a run that never started, which would shift every difference below.
    ASSERT_GT(start, 0);
    // at 45 frames per second: 1.8 s to top speed, the boost 6 s in (one frame after the gauge fills)
    // and three seconds of it
    EXPECT_NEAR((top - start) / 45.0, 1.8, 2.0 / 45);
    // The tolerance is two frames either way: 6.0 s is 270 frames, so 268 to 272 pass.
    EXPECT_NEAR((boost - start) / 45.0, 6.0, 2.0 / 45);
    EXPECT_NEAR((boostEnd - boost) / 45.0, 3.0, 2.0 / 45);
    // Turns a frame number into an index by subtracting the first line's frame, which relies on
    // one line per frame without gaps. Ten frames in is well inside a boost of about 135.
    const auto& during = lines[static_cast<std::size_t>(boost + 10 - lines.front().Num("frame"))];
    EXPECT_EQ(during.Num("PLAYER_SPEED"), 50);
    EXPECT_EQ(during.Num("fov") > 65, true);
}

// Exit code 2 means a line that cannot be run, 3 an until whose time ran out. The 1e300 limit on
// an until must give 2: it is refused as a number, not waited for.
TEST_F(HeadlessDriverTest, ABadLineStopsWithItsFileLineAndReason) {
    struct Case {
        const char* script;
        int code;
    } cases[] = {
        {"wait 1\nfly away\n", 2},
        {"tap NoSuchButton\n", 2},
        {"get NO_SUCH_VALUE\n", 2},
        {"set PLAYER_MAX_SPEED fast\n", 2},
        {"until score > 5 within 0.5\n", 3},
        {"\v\n\f\nframes 99999999999999999999\n", 2},
        {"frames 1e300\n", 2},
        {"wait 1e300\n", 2},
        {"until state == NEVER within 1e300\n", 2},
        {"type NoSuchField/Input 3\n", 2},
        {"type TapToStart 3\n", 2},
        // blank lines of any kind are nothing to run: the script ends at once
        {"\v\n", 0},
        {"\f\n\v\f\n", 0},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const int code = RunScript(c.script, BaseOptions());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << c.script;
        if (c.code != 0) {
            EXPECT_NE(err.find("script.txt:"), std::string::npos) << err;
        }
        // SetUp and TearDown run once for the whole table, so without this a case would start from
        // the statics the last one left.
        game_test::ResetProcessState();
    }
}

TEST_F(HeadlessDriverTest, AReplayedEventTheGameCannotTakeStopsWithItsLine) {
    struct Case {
        const char* events;
        const char* message;
    } cases[] = {
        {"2 type 0 0 0 NoSuchField/Input%1F3\n", "run.log:3: no UI element named \"NoSuchField/Input\""},
        {"2 set 0 0 0 PLAYER_MAX_SPEED%20fast\n", "run.log:3: not a number for PLAYER_MAX_SPEED: fast"},
        {"2 video 0 0 0 finish\n", "run.log:3: no advert is showing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.events);
        auto options = BaseOptions();
        options.replay =
            Write("run.log", std::string("trundlo-input-log 1 seed 7 fps 45\n1 focus 1 0 0 -\n") + c.events +
                                 "400 focus 1 0 0 -\n")
                .string();
        std::string error;
        auto session = app::Session::Create(options, 540, 960, error);
        ASSERT_TRUE(session) << error;
        // Built by hand because RunScript would add a script to the options, and here the replay
        // alone must drive the game.
        app::HeadlessDriver driver(*session, options);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const int code = driver.Run();
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 2);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // A prefix match on the frame count. The log goes on to frame 400, so a replay that
        // ignored the bad event would report far more than 3.
        EXPECT_EQ(out.rfind("frames 3,", 0), 0u) << "the replay stops at the event: " << out;
        session.reset();
        game_test::ResetProcessState();
    }
}

// Covers two ways of failing to open the file and one of failing later: /dev/full opens normally
// but refuses the data, so the error only shows once telemetry is written out.
TEST_F(HeadlessDriverTest, ATelemetryFileThatCannotBeWrittenIsExitTwoWithThePathAndReason) {
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {(dir.Path() / "no-such-folder" / "t.jsonl").string(),
         ": cannot be written (No such file or directory)"},
        {dir.Path().string(), ": cannot be written (Is a directory)"},
        {"/dev/full", ": write failed (No space left on device); the run stops"},
    };
    for (const auto& c : cases) {
        // Not every system has this device, so the case is skipped where it is absent.
        if (c.path == "/dev/full" && !std::filesystem::exists(c.path)) continue;
        SCOPED_TRACE(c.path);
        auto options = BaseOptions();
        options.telemetry = c.path;
        testing::internal::CaptureStderr();
        // RunScript fills in a telemetry path only when none is set, so the case's path reaches
        // the driver.
        const int code = RunScript("wait 30\n", options);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2);
        EXPECT_NE(err.find("trundlo: telemetry " + c.path + c.reason), std::string::npos) << err;
        game_test::ResetProcessState();
    }
}

TEST_F(HeadlessDriverTest, AReplayReproducesTheTelemetryFrameForFrame) {
    auto options = BaseOptions();
    options.autoplay = true;
    options.frames = 1500;
    options.record = (dir.Path() / "run.log").string();
    options.telemetry = (dir.Path() / "first.jsonl").string();
    {
        // The inner scope destroys the driver and session before the log and telemetry are read
        // back.
        std::string error;
        auto session = app::Session::Create(options, 540, 960, error);
        ASSERT_TRUE(session) << error;
        app::HeadlessDriver driver(*session, options);
        ASSERT_EQ(driver.Run(), 0);
    }
    std::string error;
    const auto log = app::InputLog::Load(options.record, error);
    ASSERT_TRUE(log) << error;
    // With no recorded events the two runs could match without the replay having done anything.
    ASSERT_FALSE(log->events.empty()) << "the bot played";

    game_test::ResetProcessState();
    // The second run must start from the same empty save as the first, so the database goes
    // together with its SQLite side files. Removing a file that does not exist is no error here.
    std::filesystem::remove_all(dir.Path() / "trundlo.db");
    std::filesystem::remove(dir.Path() / "trundlo.db-wal");
    std::filesystem::remove(dir.Path() / "trundlo.db-shm");
    // Autoplay stays off, so input can come only from the recorded log.
    auto replay = BaseOptions();
    replay.replay = options.record;
    replay.frames = 1500;
    replay.telemetry = (dir.Path() / "second.jsonl").string();
    {
        auto session = app::Session::Create(replay, 540, 960, error);
        ASSERT_TRUE(session) << error;
        app::HeadlessDriver driver(*session, replay);
        ASSERT_EQ(driver.Run(), 0);
    }
    const auto a = ReadTelemetry(options.telemetry), b = ReadTelemetry(replay.telemetry);
    ASSERT_EQ(a.size(), b.size());
    // Compares the raw text, so any field that differs counts, and stops at the first mismatch
    // because later frames would mostly repeat it.
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i].json, b[i].json) << "first difference at line " << i;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kBotRuns = 5;  // the same check, fewer runs: the sanitizers make each frame far slower
#else
constexpr int kBotRuns = 20;
#endif

TEST_F(HeadlessDriverTest, TheBotPlaysManyRunsAndNothingPilesUpBetweenThem) {
    auto options = BaseOptions();
    options.autoplay = true;
    options.runs = kBotRuns;
    options.telemetry = (dir.Path() / "bot.jsonl").string();
    std::string error;
    auto session = app::Session::Create(options, 540, 960, error);
    ASSERT_TRUE(session) << error;
    app::HeadlessDriver driver(*session, options);
    ASSERT_EQ(driver.Run(), 0);
    // the object count each time the game is back on the title
    std::vector<double> onTitle;
    // Starts empty so that the first line is not taken for a change of state.
    std::string previous;
    int runsStarted = 0;
    for (const auto& l : ReadTelemetry(options.telemetry)) {
        const std::string state = l.Get("state");
        if (state == "GAME" && previous == "MENU") ++runsStarted;
        if (state == "MENU" && previous == "GAME") {
            onTitle.push_back(l.Num("objects"));
            EXPECT_EQ(l.Num("debris"), 0);
            EXPECT_EQ(l.Num("effects"), 0);
            EXPECT_EQ(l.Num("juggernauts"), 0);
        }
        previous = state;
    }
    EXPECT_EQ(runsStarted, kBotRuns);
    // Must be an ASSERT: the ranges below step kBotRuns / 2 into the vector and read a maximum
    // from each part, which needs both to be non-empty.
    ASSERT_GE(onTitle.size(), static_cast<std::size_t>(kBotRuns));
    // Short-lived marks may still be fading on a given return; the count must not grow with the runs.
    const double firstHalf = *std::max_element(onTitle.begin(), onTitle.begin() + kBotRuns / 2);
    // With 20 runs this compares returns 0 to 9 with the rest; with 5, the first two with the
    // rest.
    const double secondHalf = *std::max_element(onTitle.begin() + kBotRuns / 2, onTitle.end());
    // The margin absorbs fading marks but not a steady leak. If 20 returns each added 7 objects,
    // the peaks would lie ten returns apart and differ by 70, over the 60 allowed.
    EXPECT_LE(secondHalf, firstHalf + 60) << "objects pile up from run to run";
}

}  // namespace
