// The game's own --screenshot, as a player would see it: the title (with a toggle held down), a run in
// progress (with the cart's shadow) and the skin shop are rendered by the real executable (SDL's offscreen
// driver: the same EGL and llvmpipe pixels as under Xvfb, without racing the X smoke test for a display),
// then checked for the colours of their regions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    const std::string png = (dir.Path() / "shop.png").string();
    ShootOrSkip({"--script", Script("shop.txt", "wait 3\ntap SkinsButton\nwait 2.5\n"), "--screenshot", png},
                png);
    if (pixels.empty()) return;
    EXPECT_TRUE(Light(At(40, 500))) << "the first skin card";
    EXPECT_TRUE(Greenish(At(100, 560))) << "its price tag";
    EXPECT_TRUE(Goldish(At(390, 52))) << "the shop's coin count";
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
