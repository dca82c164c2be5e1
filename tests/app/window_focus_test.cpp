// Focus in a real window, as a player meets it: under its own Xvfb (xvfb-run -a), the game runs in a window
// and xdotool gives the focus to another window for six seconds and back. While the player is away no frame
// runs, and when the player is back the run waits under the pause popup. X tests take a lock so that only
// one Xvfb starts at a time.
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

// The game plays a script in the window (paced to real time): it starts a run, says so, then waits for the
// pause popup, which must come by frame 260 with the run still on. The player, in the shell, leaves the
// window for six seconds as soon as the run is on, then comes back. Unattended, those six seconds would be
// some 270 frames of the run.
constexpr const char* kGameScript = R"(wait 3
tap TapToStart
until state == GAME within 5
wait 0.5
print Score
until popup UI_pauseGamePopup within 30
until frame < 260 within 0.05
until state == GAME within 0.05
until isCheckingGameover == false within 0.05
until isGameover == false within 0.05
quit
)";

constexpr const char* kPlayer = R"sh(#!/bin/sh
game=$1; script=$2; data=$3; out=$4
stdbuf -oL "$game" --data-dir "$data" --seed 2 --script "$script" > "$out" 2>&1 &
pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^trundlo$' | head -n 1)
if [ -z "$win" ]; then echo "no window"; kill "$pid" 2>/dev/null; wait "$pid"; echo "game exit $?"; exit 1; fi
xdotool windowfocus --sync "$win"
tries=0
until grep -q "^Score:" "$out" || [ $tries -ge 600 ]; do sleep 0.05; tries=$((tries + 1)); done
xdotool windowfocus "$(xdotool search --maxdepth 0 --name '' | head -n 1)"
echo "away"
sleep 6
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
    const std::string gameScript = (dir.Path() / "game.txt").string();
    std::ofstream(gameScript) << kGameScript;
    const std::string gameLog = (dir.Path() / "game.log").string();
    const std::string log = (dir.Path() / "player.log").string();
    std::vector<std::string> args = {xvfbRun,
                                     "-a",
                                     "-s",
                                     "-screen 0 1024x1280x24",
                                     "timeout",
                                     "120",
                                     "/bin/sh",
                                     script,
                                     std::string(TRUNDLO_BINARY_DIR) + "/trundlo",
                                     gameScript,
                                     (dir.Path() / "data").string(),
                                     gameLog};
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
    // The GL driver's own leaks are not ours; stdbuf preloads its line-buffering library before the
    // sanitizer's runtime.
    env.push_back("ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0");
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
    std::ifstream gameIn(gameLog);
    const std::string game((std::istreambuf_iterator<char>(gameIn)), std::istreambuf_iterator<char>());
    if (game.find("cannot open a window") != std::string::npos) GTEST_SKIP() << "no GL here:\n" << game;
    ASSERT_NE(game.find("Score: text="), std::string::npos) << "the run did not start\n" << out << game;
    EXPECT_NE(out.find("game exit 0"), std::string::npos)
        << "no pause popup soon enough after coming back, or the run did not wait under it\n"
        << out << game;
}

}  // namespace
