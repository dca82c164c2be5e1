// Focus in a real window, as a player meets it: under its own Xvfb (xvfb-run -a), the game runs in a window
// and xdotool gives the focus to another window for six seconds and back. While the player is away no frame
// runs, and when the player is back the run waits under the pause popup. X tests take a lock so that only
// one Xvfb starts at a time.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/app/xvfb_child.h"
#include "tests/platform/temp_dir.h"

namespace {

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
    if (!xvfb_test::XvfbInstalled()) GTEST_SKIP() << "xvfb-run / Xvfb not installed";
    ASSERT_FALSE(xvfb_test::FindProgram("xdotool").empty()) << "scripts/deps installs xdotool";

    platform_test::TempDir dir;
    const std::string script = (dir.Path() / "player.sh").string();
    std::ofstream(script) << kPlayer;
    const std::string gameScript = (dir.Path() / "game.txt").string();
    std::ofstream(gameScript) << kGameScript;
    const std::string gameLog = (dir.Path() / "game.log").string();
    const xvfb_test::ChildResult player = xvfb_test::RunUnderXvfb(
        {"timeout", "120", "/bin/sh", script, std::string(TRUNDLO_BINARY_DIR) + "/trundlo", gameScript,
         (dir.Path() / "data").string(), gameLog},
        (dir.Path() / "player.log").string(), {"SDL_VIDEODRIVER=", "ASAN_OPTIONS="},
        // The GL driver's own leaks are not ours; stdbuf preloads its line-buffering library before the
        // sanitizer's runtime.
        {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"});
    ASSERT_TRUE(player.started) << "cannot start xvfb-run";

    std::ifstream gameIn(gameLog);
    const std::string game((std::istreambuf_iterator<char>(gameIn)), std::istreambuf_iterator<char>());
    if (game.find("cannot open a window") != std::string::npos) GTEST_SKIP() << "no GL here:\n" << game;
    ASSERT_NE(game.find("Score: text="), std::string::npos) << "the run did not start\n"
                                                            << player.output << game;
    EXPECT_NE(player.output.find("game exit 0"), std::string::npos)
        << "no pause popup soon enough after coming back, or the run did not wait under it\n"
        << player.output << game;
}

}  // namespace
