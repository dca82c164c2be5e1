// The striped shimmer seen head-on: bands several pixels wide keep their contrast, while bands packed
// tighter than the pixels (a small face, a far cart) blur into an even glow instead of a moire. Named
// GlRender... so that the sanitizer pass runs it with the leak checker off, as every GL test.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "tests/engine/gfx/offscreen_gl_test.h"

namespace {

class GlRenderStripesTest : public gfxtest::OffscreenGlTest {
protected:
    int RedAt(int x, int yFromBottom) const {
        return pixels[(static_cast<std::size_t>(height - 1 - yFromBottom) * width + x) * 4];
    }
};

TEST_F(GlRenderStripesTest, FineBandsBlurIntoTheirMeanWideOnesKeepTheirContrast) {
    auto& world = engine::RenderWorld::Of(*scene);
    world.settings.fog = false;
    auto* camObj = scene->CreateObject("Main Camera");
    camObj->node().SetPosition({0, 0, -3});
    auto* cam = camObj->Add<engine::Camera>();
    cam->clear = engine::CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};

    // A flat panel facing the camera, its near face one 0..1 UV square.
    auto* panel = scene->CreateObject("panel");
    panel->node().SetLocalScale({2, 2, 0.1f});
    auto* mr = panel->Add<engine::MeshRenderer>();
    mr->mesh = engine::Meshes::Box();
    auto stripes = engine::Material::Create("stripes", engine::Color::White(), engine::Blending::Additive,
                                            engine::TexturePattern::Stripes);
    stripes->unlit = true;
    mr->materials = {stripes};

    // The pattern lays three bands per UV unit along u + v, so on this face their period across the bands
    // is (pixels per UV unit) / (scale * 3 * sqrt 2).
    Draw();  // sizes the screen
    const engine::Vec3 left = cam->WorldToScreenPoint({-0.6f, 0, -0.05f});
    const engine::Vec3 right = cam->WorldToScreenPoint({0.6f, 0, -0.05f});
    const float pixelsPerUv = (right.x - left.x) / 0.6f;
    struct Case {
        float periodPixels;
        bool banded;
    } cases[] = {{60, true}, {7, true}, {2.5f, false}, {1.2f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bands every " << c.periodPixels << " pixels");
        const float scale = pixelsPerUv / (c.periodPixels * 3 * 1.41421f);
        stripes->mainTextureScale = {scale, scale};
        Draw();
        const int y = static_cast<int>(left.y);
        int lo = 255, hi = 0, sum = 0, n = 0;
        for (int x = static_cast<int>(left.x); x <= static_cast<int>(right.x); ++x) {
            const int v = RedAt(x, y);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
            ++n;
        }
        ASSERT_GT(n, 100) << "the panel covers a good stretch of the row";
        if (c.banded) {
            EXPECT_GT(hi - lo, 120) << "dark and bright bands";
        } else {
            EXPECT_LT(hi - lo, 40) << "an even glow, no beating pattern";
            EXPECT_GT(sum / n, 70) << "at the bands' mean, not gone";
            EXPECT_LT(sum / n, 170);
        }
    }
}

}  // namespace
