// The README names the control a player uses after a crash; that control must be the one the game shows at
// the game over, and it must take the player back to the title.
#include <fstream>
#include <sstream>

#include "tests/app/game_fixture.h"

namespace {

using game_test::GameTest;

// The first `Name` after "game over" in the README's list of control names.
std::string ReadmeGameOverControl() {
    std::ifstream in(std::string(TRUNDLO_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const std::size_t list = readme.find("Control names:");
    if (list == std::string::npos) return "";
    const std::size_t at = readme.find("game over", list);
    if (at == std::string::npos) return "";
    const std::size_t open = readme.find('`', at);
    const std::size_t close = readme.find('`', open + 1);
    if (open == std::string::npos || close == std::string::npos) return "";
    return readme.substr(open + 1, close - open - 1);
}

class GameOverControlNameTest : public GameTest {};

TEST_F(GameOverControlNameTest, TheReadmesGameOverControlIsTheOneOnScreenAfterACrash) {
    const std::string name = ReadmeGameOverControl();
    ASSERT_FALSE(name.empty()) << "README lists a game-over control";
    std::string telemetry;
    const int code = RunScript(
        "ads rewarded offline\n"  // no continue: the crash goes straight to the game over
        "wait 3\n"
        "tap TapToStart\n"
        "hold\n"
        "until isGameover == true within 20\n"
        "release\n"
        "wait 1.5\n"
        "tap " +
            name +
            "\n"
            "until state == MENU within 10\n",
        BaseOptions(), &telemetry);
    EXPECT_EQ(code, 0) << "`" << name << "` is on screen at the game over and leads to the title";
}

}  // namespace
