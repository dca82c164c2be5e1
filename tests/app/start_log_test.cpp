// TRUNDLO_START_LOG, read from the real executable's first frame (SDL's offscreen driver): every step of the
// window's start once, each thread's steps in the order they happen, and nothing at all without the variable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/game_process.h"
#include "tests/platform/temp_dir.h"

namespace {

struct Step {
    double ms = -1;
    double threadCpuMs = -1;
    int count = 0;
};

class StartLogTest : public ::testing::Test {
protected:
    // One windowed start that shows a single frame, with TRUNDLO_START_LOG as given (nullptr: unset);
    // the exit status, and what the game wrote in log.
    int Start(const char* logSetting, std::string& log) {
        std::vector<std::string> add = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                        "ASAN_OPTIONS=detect_leaks=0"};
        if (logSetting) add.push_back(std::string("TRUNDLO_START_LOG=") + logSetting);
        const auto env = child_process::Environment(
            {"SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "ASAN_OPTIONS=", "TRUNDLO_START_LOG="}, add);
        const std::string logPath = (dir.Path() / "game.log").string();
        const pid_t pid = child_process::Spawn({std::string(TRUNDLO_BINARY_DIR) + "/trundlo", "--data-dir",
                                                (dir.Path() / "data").string(), "--frames", "1"},
                                               env, logPath);
        const int code = game_test::WaitGame(pid);
        std::ifstream in(logPath);
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return code;
    }

    static std::map<std::string, Step> Steps(const std::string& log) {
        std::map<std::string, Step> steps;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string start, name, cpuWord;
            double ms = 0, cpu = 0;
            if (!(words >> start >> name >> ms >> cpuWord >> cpu) || start != "start" ||
                cpuWord != "thread-cpu")
                continue;
            Step& s = steps[name];
            s.ms = ms;
            s.threadCpuMs = cpu;
            ++s.count;
        }
        return steps;
    }

    platform_test::TempDir dir;
};

TEST_F(StartLogTest, EveryStepOnceInTheOrderEachThreadTakesThem) {
    std::string log;
    ASSERT_EQ(Start("1", log), 0) << log;
    const std::map<std::string, Step> steps = Steps(log);
    // The frame thread's steps, then the session worker's, each in its own order.
    const std::vector<std::vector<std::string>> chains = {
        {"workers-started", "window-opened", "session-taken", "renderer-made", "first-frame-built",
         "first-present"},
        {"session-opened", "session-booted", "session-ready"},
        {"fonts-mapped"}};
    for (const auto& chain : chains) {
        double ms = 0, cpu = 0;
        for (const std::string& name : chain) {
            const auto it = steps.find(name);
            ASSERT_NE(it, steps.end()) << name << " missing from:\n" << log;
            EXPECT_EQ(it->second.count, 1) << name;
            EXPECT_GE(it->second.ms, ms) << name << " logged before the step ahead of it";
            EXPECT_GE(it->second.threadCpuMs, cpu) << name;
            ms = it->second.ms;
            cpu = it->second.threadCpuMs;
        }
    }
    // The frame thread takes the session only once the worker has made it.
    EXPECT_LE(steps.at("session-ready").ms, steps.at("session-taken").ms);
    EXPECT_EQ(steps.size(), 10u) << log;
}

TEST_F(StartLogTest, SilentUnlessAsked) {
    for (const char* setting : {static_cast<const char*>(nullptr), "", "0"}) {
        std::string log;
        ASSERT_EQ(Start(setting, log), 0) << log;
        EXPECT_TRUE(Steps(log).empty()) << (setting ? setting : "(unset)") << ":\n" << log;
    }
}

}  // namespace
