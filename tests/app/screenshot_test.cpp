// The game's own --screenshot, as a player would see it: the title (with a toggle held down), a run in
// progress (with the cart's shadow) and the skin shop are rendered by the real executable (SDL's offscreen
// driver: the same EGL and llvmpipe pixels as under Xvfb, without racing the X smoke test for a display),
// then checked for the colours of their regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "tests/app/game_process.h"
#include "tests/platform/temp_dir.h"

namespace {

struct Rgb {
    float r, g, b;
};

class ScreenshotTest : public ::testing::Test {
protected:
    // Runs the game; returns its exit status, or -1 if it could not start.
    int RunGame(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--data-dir", dir.Path().string(), "--seed", "2"};
        args.insert(args.end(), extra.begin(), extra.end());
        return game_test::WaitGame(game_test::StartGame(args, (dir.Path() / "game.log").string()));
    }
    std::string Log() {
        std::ifstream in(dir.Path() / "game.log");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string Script(const std::string& name, const std::string& text) {
        const auto p = dir.Path() / name;
        std::ofstream(p) << text;
        return p.string();
    }
    bool Load(const std::string& path) {
        int n = 0;
        unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!data) return false;
        pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
        stbi_image_free(data);
        return true;
    }
    // The mean colour of a small square around a point of the 540 x 960 layout (origin top-left).
    Rgb At(int x, int y) const {
        const float sx = static_cast<float>(w) / 540.0f, sy = static_cast<float>(h) / 960.0f;
        Rgb sum{0, 0, 0};
        int count = 0;
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                const int px = static_cast<int>((x + dx) * sx), py = static_cast<int>((y + dy) * sy);
                if (px < 0 || py < 0 || px >= w || py >= h) continue;
                const unsigned char* p = &pixels[(static_cast<std::size_t>(py) * w + px) * 4];
                sum.r += p[0] / 255.0f;
                sum.g += p[1] / 255.0f;
                sum.b += p[2] / 255.0f;
                ++count;
            }
        }
        return {sum.r / count, sum.g / count, sum.b / count};
    }
    // The share of the pixels of a box of the 540 x 960 layout (x0..x1, y0..y1, top-left origin) that
    // pass a test.
    float Share(int x0, int y0, int x1, int y1, const std::function<bool(const Rgb&)>& test) const {
        const float sx = static_cast<float>(w) / 540.0f, sy = static_cast<float>(h) / 960.0f;
        int in = 0, all = 0;
        for (int py = static_cast<int>(y0 * sy); py <= static_cast<int>(y1 * sy) && py < h; ++py) {
            for (int px = static_cast<int>(x0 * sx); px <= static_cast<int>(x1 * sx) && px < w; ++px) {
                const unsigned char* p = &pixels[(static_cast<std::size_t>(py) * w + px) * 4];
                in += test({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f});
                ++all;
            }
        }
        return all ? static_cast<float>(in) / all : 0;
    }
    // Not a blank frame: many distinct colours.
    int DistinctColours() const {
        std::vector<int> seen(1 << 12, 0);
        int n = 0;
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            const int key = (pixels[i] >> 4) << 8 | (pixels[i + 1] >> 4) << 4 | (pixels[i + 2] >> 4);
            if (!seen[key]++) ++n;
        }
        return n;
    }
    void ShootOrSkip(const std::vector<std::string>& args, const std::string& png) {
        const int code = RunGame(args);
        if (code != 0 && Log().find("cannot open a window") != std::string::npos) {
            GTEST_SKIP() << "no GL here: " << Log();
        }
        ASSERT_EQ(code, 0) << Log();
        ASSERT_TRUE(Load(png)) << Log();
        EXPECT_GT(DistinctColours(), 60) << "the picture is (nearly) blank";
    }

    platform_test::TempDir dir;
    int w = 0, h = 0;
    std::vector<unsigned char> pixels;
};

std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

bool Greenish(const Rgb& c) {
    return c.g > c.r + 0.2f && c.g > c.b + 0.2f;
}
bool Bluish(const Rgb& c) {
    return c.b > c.r + 0.15f && c.b > c.g;
}
bool Goldish(const Rgb& c) {
    return c.r > 0.5f && c.g > 0.35f && c.r > c.b + 0.3f;
}
bool Light(const Rgb& c) {
    return c.r > 0.85f && c.g > 0.85f && c.b > 0.8f;
}
bool Reddish(const Rgb& c) {
    return c.r > 0.45f && c.r > c.g + 0.25f && c.r > c.b + 0.25f;
}
bool Orange(const Rgb& c) {
    return c.r > 0.85f && c.g > 0.4f && c.g < 0.75f && c.b < 0.3f;
}
bool Dark(const Rgb& c) {
    return c.r < 0.3f && c.g < 0.3f && c.b < 0.3f;
}
// A flat grey: no colour of its own, neither black nor white.
bool Grey(const Rgb& c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi - lo < 0.08f && lo > 0.45f && hi < 0.95f;
}
std::string Source(const std::string& path) {
    return std::string(TRUNDLO_SOURCE_DIR) + "/" + path;
}
// A strong red, as the ribbon's paint.
bool BrightRed(const Rgb& c) {
    return c.r > 0.7f && c.r > c.g + 0.35f && c.r > c.b + 0.35f;
}
bool Orangeish(const Rgb& c) {
    return c.r > 0.8f && c.r > c.b + 0.5f && c.g > 0.4f && c.g < 0.8f;
}
// A grey darker than the given level.
bool GreyBelow(const Rgb& c, float below) {
    return c.r < below && std::abs(c.r - c.g) < 0.08f && std::abs(c.g - c.b) < 0.1f;
}

TEST_F(ScreenshotTest, TitleShowsItsButtons) {
    const std::string png = (dir.Path() / "title.png").string();
    ShootOrSkip({"--screenshot", png, "--screenshot-frame", "200"}, png);
    if (pixels.empty()) return;
    EXPECT_TRUE(Greenish(At(400, 728))) << "tap to start " << At(400, 728);
    EXPECT_TRUE(Bluish(At(124, 930))) << "the ranking button in the bottom row " << At(124, 930);
    EXPECT_TRUE(Goldish(At(410, 44))) << "the coin icon " << At(410, 44);
}

TEST_F(ScreenshotTest, ARunShowsTheWorldAndTheHud) {
    const std::string png = (dir.Path() / "run.png").string();
    ShootOrSkip({"--autoplay", "--script", Script("run.txt", "until state == GAME within 10\nwait 2\n"),
                 "--screenshot", png},
                png);
    if (pixels.empty()) return;
    EXPECT_TRUE(Bluish(At(30, 120))) << "sky behind the HUD";
    EXPECT_TRUE(Goldish(At(410, 44))) << "the coin icon";
    const Rgb ground = At(40, 700);
    EXPECT_GT(ground.r, ground.b + 0.15f) << "warm earth beside the track";
    EXPECT_FALSE(Greenish(At(150, 695))) << "the title has gone";
    // The gravel of the track just behind the cart lies in its shadow; the same gravel beside the rails
    // does not.
    const Rgb beside = At(200, 556);
    for (const int x : {250, 290}) {
        const Rgb shaded = At(x, 556);
        EXPECT_LT(shaded.r, beside.r - 0.12f)
            << "the cart's shadow at " << x << ": " << shaded << " beside " << beside;
        EXPECT_GT(shaded.r, 0.1f) << "a soft shadow, not a hole";
    }
}

TEST_F(ScreenshotTest, TheShopShowsItsCards) {
    // The README's moment: the two free carts after the first are taken (skin 2 worn, skin 1 owned).
    const std::string png = (dir.Path() / "shop.png").string();
    ShootOrSkip({"--script", Source("docs/screenshots/shop.script"), "--screenshot", png}, png);
    if (pixels.empty()) return;
    EXPECT_TRUE(Light(At(40, 500))) << "the first skin card";
    EXPECT_TRUE(Goldish(At(390, 52))) << "the shop's coin count";
    // Each card shows its own cart: the red miner, the blue hauler, the dark bomber.
    EXPECT_GT(Share(30, 485, 125, 540, Reddish), 0.05f) << "the red cart on card 1";
    EXPECT_GT(Share(160, 485, 250, 540, Bluish), 0.05f) << "the blue cart on card 2";
    EXPECT_GT(Share(290, 485, 380, 540, Dark), 0.05f) << "the bomber's dark tub and bombs on card 3";
    EXPECT_LT(Share(30, 485, 125, 540, Bluish), 0.01f) << "not all the same picture";
    // FREE, SELECT and IN USE in the three free skins' buttons; an orange frame round the worn one only.
    EXPECT_GT(Share(40, 548, 110, 570, Greenish), 0.4f) << "FREE " << At(75, 558);
    EXPECT_GT(Share(170, 548, 240, 570, Bluish), 0.4f) << "SELECT " << At(205, 558);
    EXPECT_GT(Share(330, 548, 385, 570, Orange), 0.4f) << "IN USE " << At(360, 558);
    EXPECT_GT(Share(267, 500, 273, 560, Orange), 0.4f) << "the worn skin's frame";
    EXPECT_LT(Share(138, 500, 144, 560, Orange), 0.05f) << "no frame round a skin not worn";
    // With no coins, the 200 of card 4 is a grey, disabled plate, not a green button.
    EXPECT_GT(Share(440, 548, 510, 570, Grey), 0.4f) << "disabled price " << At(462, 558);
    EXPECT_LT(Share(440, 548, 510, 570, Greenish), 0.05f);
}

TEST_F(ScreenshotTest, TheJuggernautIsMarkedAtTheBottomEdgeBeforeItComes) {
    const std::string png = (dir.Path() / "warning.png").string();
    ShootOrSkip({"--script", Source("docs/screenshots/juggernaut.script"), "--screenshot", png}, png);
    if (pixels.empty()) return;
    // The red lamp at the bottom centre, with the white chevrons in it.
    EXPECT_GT(Share(240, 860, 300, 910, Reddish), 0.35f) << "the lamp " << At(250, 885);
    EXPECT_GT(Share(255, 865, 285, 905, Light), 0.05f) << "its chevrons";
    EXPECT_LT(Share(240, 300, 300, 350, Reddish), 0.05f) << "red only at the edge";

    // A few frames after it is sent: the juggernaut itself, dark and banded with hazard yellow.
    const std::string sent = (dir.Path() / "sent.png").string();
    ShootOrSkip({"--script",
                 Script("sent.txt",
                        "wait 3\ntap TapToStart\nuntil state == GAME within 10\nwait 1.5\nhold\n"
                        "until juggernauts > 0 within 5\nframes 4\n"),
                 "--screenshot", sent},
                sent);
    if (pixels.empty()) return;
    auto hazard = [](const Rgb& c) { return c.r > 0.5f && c.g > 0.4f && c.r > c.g && c.b < 0.15f; };
    EXPECT_GT(Share(180, 690, 360, 740, hazard), 0.15f) << "yellow stripes on its back";
    EXPECT_GT(Share(180, 690, 360, 740, Dark), 0.15f) << "black between them";
    EXPECT_GT(Share(240, 860, 300, 910, Reddish), 0.35f) << "the mark stays while it chases";
}

TEST_F(ScreenshotTest, TheGameOverShowsTheCardOfTheRun) {
    const std::string png = (dir.Path() / "gameover.png").string();
    ShootOrSkip({"--script", Script("gameover.txt", "ads rewarded offline\nwait 3\ntap TapToStart\n"
                                                    "until isGameover == true within 120\nwait 2\n"),
                 "--screenshot", png},
                png);
    if (pixels.empty()) return;
    EXPECT_TRUE(BrightRed(At(115, 140))) << "the GAME OVER ribbon " << At(115, 140);
    EXPECT_TRUE(Light(At(80, 300))) << "the card " << At(80, 300);
    EXPECT_TRUE(Goldish(At(168, 335))) << "a first run is a new record: its badge " << At(168, 335);
    EXPECT_TRUE(Goldish(At(312, 432))) << "the coin of the coins tile " << At(312, 432);
    EXPECT_TRUE(Bluish(At(380, 790))) << "the MENU control " << At(380, 790);
    const Rgb plate = At(200, 65), sky = At(40, 65);
    EXPECT_NEAR(plate.r, sky.r, 0.04f) << "the HUD's score plate has given way to the card " << plate;
    EXPECT_NEAR(plate.b, sky.b, 0.04f) << "the HUD's score plate has given way to the card " << plate;
}

TEST_F(ScreenshotTest, TheContinueOfferCountsDownOnItsPanel) {
    const std::string png = (dir.Path() / "continue.png").string();
    ShootOrSkip({"--script", Script("continue.txt", "wait 3\ntap TapToStart\n"
                                                    "until popup UI_GameRetryPopup within 120\nwait 1.6\n"),
                 "--screenshot", png},
                png);
    if (pixels.empty()) return;
    EXPECT_TRUE(Light(At(100, 200))) << "the panel " << At(100, 200);
    // About a third of the four seconds has gone: the ring has emptied past three o'clock, not yet nine.
    EXPECT_TRUE(Orangeish(At(212, 247))) << "what is left of the ring " << At(212, 247);
    EXPECT_FALSE(Orangeish(At(328, 247))) << "the emptied part " << At(328, 247);
    EXPECT_TRUE(Greenish(At(380, 375))) << "WATCH " << At(380, 375);
    EXPECT_TRUE(GreyBelow(At(185, 445), 0.5f)) << "NO THANKS, on the panel with WATCH " << At(185, 445);
}

TEST_F(ScreenshotTest, AchievementsAreRowsOfBadgesAndBars) {
    const std::string png = (dir.Path() / "achievements.png").string();
    ShootOrSkip({"--script", Script("achievements.txt", "wait 3\ntap AchievementsButton\nwait 0.6\n"),
                 "--screenshot", png},
                png);
    if (pixels.empty()) return;
    EXPECT_TRUE(Orangeish(At(84, 127))) << "the screen's trophy plate " << At(84, 127);
    EXPECT_TRUE(Light(At(60, 730))) << "the panel " << At(60, 730);
    for (int row = 0; row < 11; ++row) {
        const int y = 205 + 47 * row;
        SCOPED_TRACE(row);
        EXPECT_TRUE(GreyBelow(At(76, y), 0.8f)) << "a locked badge " << At(76, y);
        const Rgb bar = At(200, y + 11);
        EXPECT_TRUE(bar.r < 0.9f && bar.r > 0.7f) << "an empty progress bar " << bar;
    }
    EXPECT_TRUE(Bluish(At(200, 800))) << "CLOSE " << At(200, 800);
}

TEST_F(ScreenshotTest, TheLeaderboardMarksThePlayersBest) {
    const std::string png = (dir.Path() / "leaderboard.png").string();
    ShootOrSkip({"--script", Script("leaderboard.txt",
                                    "ads rewarded offline\nads interstitial offline\nwait 3\ntap TapToStart\n"
                                    "until isGameover == true within 120\nwait 1.5\ntap GameOverButton\n"
                                    "until state == MENU within 10\nwait 1.5\ntap RankingButton\nwait 0.6\n"),
                 "--screenshot", png},
                png);
    if (pixels.empty()) return;
    EXPECT_TRUE(Orangeish(At(84, 127))) << "the screen's plate " << At(84, 127);
    EXPECT_TRUE(Goldish(At(75, 252))) << "rank 1's badge " << At(75, 252);
    const Rgb best = At(220, 262);
    EXPECT_TRUE(Goldish(best) && !Light(best)) << "the best score's row is gold " << best;
    EXPECT_TRUE(Orangeish(At(275, 252))) << "its BEST tag " << At(275, 252);
    EXPECT_TRUE(Light(At(270, 320))) << "no other score yet " << At(270, 320);
}

TEST_F(ScreenshotTest, AHeldToggleLooksPressedBesideItsTwin) {
    const std::string png = (dir.Path() / "held.png").string();
    ShootOrSkip({"--script", Script("held.txt", "wait 3\ndown SoundButton\nwait 0.3\n"), "--screenshot", png},
                png);
    if (pixels.empty()) return;
    // The left of each plate, clear of its icon: the sound toggle is held, the vibration one is not.
    const Rgb held = At(366, 930), free = At(448, 930);
    EXPECT_TRUE(Bluish(free)) << free;
    EXPECT_LT(held.b, free.b - 0.1f) << "darker while the finger is down: " << held << " beside " << free;
    EXPECT_GT(held.b, held.r) << "still the same blue plate " << held;
}

TEST_F(ScreenshotTest, AnUnwritablePathIsExitTwoWithThePathAndTheReason) {
    // Refused before any window opens, so this needs no GL.
    const std::string script = Script("short.txt", "wait 0.5\n");
    struct Case {
        std::vector<std::string> args;
        std::string path, reason;
    } cases[] = {
        {{}, "/no-such-folder/shot.png", "No such file or directory"},
        {{"--script", script}, "/no-such-folder/shot.png", "No such file or directory"},
        {{"--script", script, "--screenshot-frame", "5"}, dir.Path().string(), "Is a directory"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::filesystem::remove(dir.Path() / "game.log");
        c.args.insert(c.args.end(), {"--screenshot", c.path});
        EXPECT_EQ(RunGame(c.args), 2) << Log();
        EXPECT_NE(Log().find("trundlo: cannot write the screenshot " + c.path + ": " + c.reason),
                  std::string::npos)
            << Log();
    }
}

}  // namespace
