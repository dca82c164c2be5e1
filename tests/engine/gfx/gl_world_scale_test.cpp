// The world drawn at a lower scale: stretched over the whole target (and each camera's rect in its place),
// the UI still at full resolution, a full-scale redraw identical to an ordinary frame, and the scale
// following the frame times the window reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/gfx/png_file.h"
#include "engine/ui/ui.h"
#include "tests/engine/gfx/offscreen_gl_test.h"
#include "tests/platform/temp_dir.h"

namespace {

class GlWorldScaleTest : public gfxtest::OffscreenGlTest {
protected:
    void SetUp() override {
        OffscreenGlTest::SetUp();
        if (IsSkipped()) return;
        auto& world = engine::RenderWorld::Of(*scene);
        world.settings.fog = false;
        auto* camObj = scene->CreateObject("Main Camera");
        camObj->node().SetPosition({0, 1, -6});
        camObj->Add<engine::Camera>()->fieldOfView = 60;
        auto* box = scene->CreateObject("box");
        box->node().SetPosition({0, 1, 0});
        box->node().SetEulerAngles({0, 30, 0});
        auto* mr = box->Add<engine::MeshRenderer>();
        mr->mesh = engine::Meshes::Box();
        mr->SetMaterial(engine::Material::Create("red", {0.9f, 0.1f, 0.08f}));
        AddPreviewCamera();
        // An opaque UI card with text on it, in the bottom left.
        auto* card = scene->CreateObject("card");
        auto* r = card->Add<engine::UIRect>();
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = {40, 40};
        r->sizeDelta = {600, 300};
        card->Add<engine::UIImage>()->color = {0.1f, 0.2f, 0.7f, 1};
        auto* label = scene->CreateObject("label");
        auto* lr = label->Add<engine::UIRect>();
        lr->anchorMin = lr->anchorMax = lr->pivot = {0, 0};
        lr->anchoredPosition = {60, 60};
        lr->sizeDelta = {560, 260};
        auto* text = label->Add<engine::UIText>();
        text->SetText("SCALE 1/2");
        text->fontSize = 90;
    }
    // Bytes of the rows from the bottom in [y0, y1) and columns [x0, x1).
    std::vector<unsigned char> Region(int x0, int y0, int x1, int y1) const {
        std::vector<unsigned char> out;
        for (int y = y0; y < y1; ++y) {
            const std::size_t row = static_cast<std::size_t>(height - 1 - y) * width;
            out.insert(out.end(), pixels.begin() + static_cast<std::ptrdiff_t>((row + x0) * 4),
                       pixels.begin() + static_cast<std::ptrdiff_t>((row + x1) * 4));
        }
        return out;
    }
    int Channel(int x, int yFromBottom, int c) const {
        return pixels[(static_cast<std::size_t>(height - 1 - yFromBottom) * width + x) * 4 + c];
    }
};

TEST_F(GlWorldScaleTest, AScaledWorldKeepsItsPlacesAndTheUiStaysSharp) {
    Draw();
    ASSERT_EQ(renderer->stats().worldScale, 1.0f);
    const std::vector<unsigned char> fullUi =
        Region(25, 25, 315, 165);  // inside the card, text and all (canvas units at half)
    const int boxRed = Channel(220, 480, 0), previewGreen = Channel(405, 720, 1),
              skyBlue = Channel(20, 600, 2);

    renderer->ForceWorldScale(0.5f);
    Draw();
    EXPECT_EQ(renderer->stats().worldScale, 0.5f);
    EXPECT_EQ(width, 540) << "the picture keeps the target's size";
    // The world fills the same places: the box in the middle, the preview's quarter, the sky.
    EXPECT_NEAR(Channel(220, 480, 0), boxRed, 6);
    EXPECT_NEAR(Channel(405, 720, 1), previewGreen, 3);
    EXPECT_NEAR(Channel(20, 600, 2), skyBlue, 3);
    EXPECT_NEAR(Channel(280, 700, 0), 51, 3) << "the preview's rect keeps its edge";
    EXPECT_GT(Channel(260, 700, 0), 80) << "...and does not spill left of it";
    // The UI is drawn after the world at full resolution: byte for byte the same.
    EXPECT_EQ(Region(25, 25, 315, 165), fullUi);

    // Back to full scale: the same picture as before the change.
    renderer->ForceWorldScale(0);
    renderer->dynamicResolution = false;
    Draw();
    EXPECT_EQ(renderer->stats().worldScale, 1.0f);
    EXPECT_EQ(Region(25, 25, 315, 165), fullUi);
    EXPECT_EQ(Channel(220, 480, 0), boxRed);
}

TEST_F(GlWorldScaleTest, AFullScaleRedrawMatchesAnOrdinaryFrame) {
    Draw();
    const std::vector<unsigned char> ordinary = pixels;
    renderer->ForceWorldScale(0.6f);
    Draw();
    ASSERT_NE(pixels, ordinary) << "the scaled world differs somewhere (edges)";
    renderer->RenderFullScale(*scene);
    ASSERT_TRUE(renderer->ReadPixels(pixels, width, height));
    EXPECT_EQ(pixels, ordinary);
    EXPECT_EQ(renderer->stats().worldScale, 1.0f);
    window->Present(*scene);
    Draw();
    EXPECT_EQ(renderer->stats().worldScale, 0.6f) << "the redraw leaves the chosen scale alone";
}

std::string Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(GlWorldScaleTest, AWindowScreenshotOfAScaledFrameIsTheFullScalePicture) {
    // A folder of its own: suites built in other trees may run this test at the same moment.
    const platform_test::TempDir temp;
    const std::filesystem::path& dir = temp.Path();
    Draw();
    ASSERT_TRUE(engine::WritePng((dir / "full.png").string(), pixels, width, height));
    const std::vector<unsigned char> full = pixels;
    renderer->ForceWorldScale(0.5f);
    window->RequestScreenshot((dir / "shot.png").string());
    Draw();
    ASSERT_TRUE(window->screenshotWritten());
    EXPECT_NE(pixels, full) << "the frame itself was drawn at half scale";
    EXPECT_EQ(Bytes(dir / "shot.png"), Bytes(dir / "full.png"));
}

TEST_F(GlWorldScaleTest, ReportedFrameTimesMoveTheScale) {
    struct Case {
        int fps;
        double work;
        float scale;
    };
    // A 30 ms frame is 1.35 budgets at 45 fps (half scale brings its pixels to a third of a budget); without
    // a target frame rate there is no budget to judge by.
    for (const Case c :
         {Case{0, 0.030, 1.0f}, Case{-1, 0.030, 1.0f}, Case{45, 0.005, 1.0f}, Case{45, 0.030, 0.5f}}) {
        engine::Time::SetTargetFrameRate(c.fps);
        renderer->ForceWorldScale(0);
        renderer->dynamicResolution = true;
        for (int i = 0; i < engine::ResolutionScaler::kWindow; ++i) renderer->ReportFrameTime(c.work);
        Draw();
        EXPECT_EQ(renderer->stats().worldScale, c.scale) << c.fps << " fps, " << c.work << " s";
    }
    renderer->dynamicResolution = false;
    Draw();
    EXPECT_EQ(renderer->stats().worldScale, 1.0f) << "switched off, the world draws at full scale";
}

}  // namespace
