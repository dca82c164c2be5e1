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

class HeadlessDriverTest : public GameTest {};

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
    const int boostEnd = FirstFrameWhere(
        lines, [boost](const auto& l) { return l.Num("frame") > boost && l.Get("isBoosting") == "false"; });
    ASSERT_GT(start, 0);
    // at 45 frames per second: 1.8 s to top speed, the boost 6 s in (one frame after the gauge fills)
    // and three seconds of it
    EXPECT_NEAR((top - start) / 45.0, 1.8, 2.0 / 45);
    EXPECT_NEAR((boost - start) / 45.0, 6.0, 2.0 / 45);
    EXPECT_NEAR((boostEnd - boost) / 45.0, 3.0, 2.0 / 45);
    const auto& during = lines[static_cast<std::size_t>(boost + 10 - lines.front().Num("frame"))];
    EXPECT_EQ(during.Num("PLAYER_SPEED"), 50);
    EXPECT_EQ(during.Num("fov") > 65, true);
}

TEST_F(HeadlessDriverTest, ABadLineStopsWithItsFileLineAndReason) {
    struct Case {
        const char* script;
        int code;
    } cases[] = {
        {"wait 1\nfly away\n", 2},          {"tap NoSuchButton\n", 2},           {"get NO_SUCH_VALUE\n", 2},
        {"set PLAYER_MAX_SPEED fast\n", 2}, {"until score > 5 within 0.5\n", 3},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const int code = RunScript(c.script, BaseOptions());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << c.script;
        EXPECT_NE(err.find("script.txt:"), std::string::npos) << err;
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
        std::string error;
        auto session = app::Session::Create(options, 540, 960, error);
        ASSERT_TRUE(session) << error;
        app::HeadlessDriver driver(*session, options);
        ASSERT_EQ(driver.Run(), 0);
    }
    std::string error;
    const auto log = app::InputLog::Load(options.record, error);
    ASSERT_TRUE(log) << error;
    ASSERT_FALSE(log->events.empty()) << "the bot played";

    game_test::ResetProcessState();
    std::filesystem::remove_all(dir.Path() / "trundlo.db");
    std::filesystem::remove(dir.Path() / "trundlo.db-wal");
    std::filesystem::remove(dir.Path() / "trundlo.db-shm");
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
    ASSERT_GE(onTitle.size(), static_cast<std::size_t>(kBotRuns));
    // Short-lived marks may still be fading on a given return; the count must not grow with the runs.
    const double firstHalf = *std::max_element(onTitle.begin(), onTitle.begin() + kBotRuns / 2);
    const double secondHalf = *std::max_element(onTitle.begin() + kBotRuns / 2, onTitle.end());
    EXPECT_LE(secondHalf, firstHalf + 60) << "objects pile up from run to run";
}

}  // namespace
