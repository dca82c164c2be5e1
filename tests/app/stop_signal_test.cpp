// Ctrl-C and SIGTERM stop a headless run the way quitting does: the record is saved, and the exit code is
// the usual one for the signal. Checked on the real executable: the bot plays until a run has ended, the
// process is signalled, and a second launch on the same data folder finds the best distance.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <regex>
#include <thread>

#include "tests/app/game_fixture.h"
#include "tests/app/game_process.h"

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The best distance in the last complete telemetry line written so far (0 before any).
double BestSoFar(const std::filesystem::path& telemetry) {
    const std::string text = ReadAll(telemetry);
    const auto end = text.rfind('\n');
    if (end == std::string::npos) return 0;
    const auto start = text.rfind('\n', end - 1);
    const game_test::TelemetryLine line{text.substr(start == std::string::npos ? 0 : start + 1, end)};
    const std::string best = line.Get("RECORD_BEST");
    return best.empty() ? 0 : std::stod(best);
}

TEST(StopSignal, AHeadlessRunStoppedBySignalSavesTheRecordAndExitsWith128PlusN) {
    struct Case {
        int signal;
        const char* name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform_test::TempDir dir;
        const auto telemetry = dir.Path() / "t.jsonl";
        const std::string log = (dir.Path() / "game.log").string();
        const pid_t pid = game_test::StartGame({"--headless", "--autoplay", "--seed", "3", "--data-dir",
                                                dir.Path().string(), "--telemetry", telemetry.string()},
                                               log);
        ASSERT_GT(pid, 0);
        double best = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while ((best = BestSoFar(telemetry)) <= 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(pid, c.signal);
        EXPECT_EQ(game_test::WaitGame(pid), 128 + c.signal) << ReadAll(log);
        ASSERT_GT(best, 0) << "the bot finished no run in time";
        EXPECT_NE(ReadAll(log).find(std::string("trundlo: stopped by ") + c.name + "; the record is saved"),
                  std::string::npos)
            << ReadAll(log);

        const std::string second = (dir.Path() / "second.log").string();
        ASSERT_EQ(game_test::WaitGame(game_test::StartGame(
                      {"--headless", "--frames", "135", "--data-dir", dir.Path().string()}, second)),
                  0);
        std::smatch m;
        const std::string summary = ReadAll(second);
        ASSERT_TRUE(std::regex_search(summary, m, std::regex("frames 135, runs 0, best (\\d+)"))) << summary;
        EXPECT_GE(std::stod(m[1]), best) << "the record at the signal was saved";
    }
}

}  // namespace
