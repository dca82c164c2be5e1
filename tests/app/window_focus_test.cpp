// Focus in a real window, as a player meets it: under its own Xvfb (xvfb-run -a), the game is started in a
// window, xdotool clicks TAP TO START, then gives the focus to another window for six seconds and back.
// While the player is away no frame runs (the game is still there after six seconds, although it was
// asked to stop at a frame it would otherwise have reached), and when the player is back the run waits
// under the pause popup. X tests take a lock so that only one Xvfb starts at a time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>  // the implementation is compiled in screenshot_test.cpp

#include "tests/platform/temp_dir.h"

extern char** environ;

namespace {

std::string FindInPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// What the player does, with the game's window found by its title.
constexpr const char* kPlayer = R"sh(#!/bin/sh
game=$1; shot=$2; data=$3
"$game" --data-dir "$data" --seed 2 --screenshot "$shot" --screenshot-frame 300 &
pid=$!
win=$(xdotool search --sync --onlyvisible --name '^trundlo$' | head -n 1)
xdotool windowfocus --sync "$win"
sleep 3
xdotool mousemove --window "$win" 270 695 click 1
sleep 1
xdotool windowfocus "$(xdotool search --maxdepth 0 --name '' | head -n 1)"
echo "away"
sleep 6
if kill -0 "$pid" 2>/dev/null; then echo "still there while away"; fi
xdotool windowfocus --sync "$win"
echo "back"
wait "$pid"
echo "game exit $?"
)sh";

TEST(WindowFocusTest, LeavingTheWindowPausesTheRunUntilThePlayerIsBack) {
    const std::string xvfbRun = FindInPath("xvfb-run");
    if (xvfbRun.empty() || FindInPath("Xvfb").empty()) GTEST_SKIP() << "xvfb-run / Xvfb not installed";
    ASSERT_FALSE(FindInPath("xdotool").empty()) << "scripts/deps installs xdotool";

    // One Xvfb at a time across the X tests.
    const std::string lockPath = std::string(TRUNDLO_BINARY_DIR) + "/x11_tests.lock";
    const int lock = open(lockPath.c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);

    platform_test::TempDir dir;
    const std::string script = (dir.Path() / "player.sh").string();
    std::ofstream(script) << kPlayer;
    const std::string shot = (dir.Path() / "back.png").string();
    const std::string log = (dir.Path() / "player.log").string();
    std::vector<std::string> args = {xvfbRun,
                                     "-a",
                                     "-s",
                                     "-screen 0 1024x1280x24",
                                     "/bin/sh",
                                     script,
                                     std::string(TRUNDLO_BINARY_DIR) + "/trundlo",
                                     shot,
                                     (dir.Path() / "data").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        if (kv.rfind("SDL_VIDEODRIVER=", 0) == 0 || kv.rfind("ASAN_OPTIONS=", 0) == 0) continue;
        env.push_back(kv);
    }
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("ASAN_OPTIONS=detect_leaks=0");  // the GL driver's own leaks are not ours
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, xvfbRun.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(rc, 0) << "cannot start xvfb-run";
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(lock);

    std::ifstream in(log);
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (out.find("cannot open a window") != std::string::npos) GTEST_SKIP() << "no GL here:\n" << out;
    ASSERT_NE(out.find("game exit 0"), std::string::npos) << out;
    EXPECT_NE(out.find("still there while away"), std::string::npos)
        << "frames ran while the player was away: the game reached its last frame unattended\n"
        << out;

    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr) << out;
    // The mean colour of a small square around a point of the 540 x 960 layout (origin top-left).
    auto at = [&](int x, int y, int channel) {
        float sum = 0;
        int count = 0;
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                const int px = (x + dx) * w / 540, py = (y + dy) * h / 960;
                sum += data[(static_cast<std::size_t>(py) * w + px) * 3 + channel] / 255.0f;
                ++count;
            }
        }
        return sum / count;
    };
    // The pause popup's light panel left of its icon, and its green RESUME control.
    const float panel[3] = {at(130, 440, 0), at(130, 440, 1), at(130, 440, 2)};
    const float resume[3] = {at(300, 525, 0), at(300, 525, 1), at(300, 525, 2)};
    stbi_image_free(data);
    EXPECT_GT(panel[0], 0.85f) << "no pause popup when the player came back";
    EXPECT_GT(panel[1], 0.85f);
    EXPECT_GT(panel[2], 0.8f);
    EXPECT_GT(resume[1], resume[0] + 0.2f) << "the RESUME control";
    EXPECT_GT(resume[1], resume[2] + 0.2f);
}

}  // namespace
