// The window's first picture waits for nothing it does not draw: glyphs queued when the renderer starts
// are baked from the second frame on, never in the first. The glyph page holds what was baked before the
// renderer existed on that first picture, and takes glyphs baked later too.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/canvas_draw_list.h"
#include "engine/gfx/font.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/gfx/screen.h"
#include "engine/window/sdl_window.h"

namespace {

// A hidden window on SDL's offscreen driver and a font library of the system's fonts; the scene a test
// makes goes before the window.
class GlFirstFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::WindowOptions o;
        o.hidden = true;
        o.videoDriver = "offscreen";
        std::string why;
        window = engine::Window::Open(o, &why);
        if (!window) GTEST_SKIP() << "no GL context here: " << why;
        ASSERT_TRUE(fonts.HasFace(engine::FontFace::Latin)) << "install fonts-dejavu-core";
    }
    void TearDown() override {
        window.reset();
        engine::Screen::Reset();
        engine::Time::Reset();
    }

    engine::FontLibrary fonts{{"/usr/share/fonts"}};
    std::unique_ptr<engine::Window> window;
};

TEST_F(GlFirstFrameTest, QueuedGlyphsWaitForTheSecondFrame) {
    {
        auto scene = std::make_unique<engine::Scene>();
        engine::GlRenderer* renderer = scene->AddSystem<engine::GlRenderer>(fonts);
        ASSERT_TRUE(renderer->ok()) << renderer->error();
        ASSERT_TRUE(fonts.hasQueued()) << "the renderer queues printable ASCII";
        const std::uint64_t queued = fonts.atlasRevision();
        auto frame = [&] {
            window->PumpEvents(*scene);
            scene->Frame(1.0f / 45);
            window->Present(*scene);
        };
        frame();
        EXPECT_EQ(fonts.atlasRevision(), queued) << "the first frame baked queued glyphs";
        EXPECT_TRUE(fonts.hasQueued());
        frame();
        EXPECT_NE(fonts.atlasRevision(), queued) << "the second frame bakes some";
        for (int i = 0; i < 200 && fonts.hasQueued(); ++i) frame();
        EXPECT_FALSE(fonts.hasQueued()) << "and the queue drains";
    }
}

// Dark pixels of a frame whose canvas is white under dark text: the text that reached the screen.
int DarkPixels(const std::vector<unsigned char>& rgba) {
    int dark = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) dark += rgba[i] < 100 && rgba[i + 1] < 100;
    return dark;
}

TEST_F(GlFirstFrameTest, GlyphsBakedBeforeTheRendererAndAfterItBothReachTheScreen) {
    // As the game's start does: the first screen's glyphs are baked before the renderer is made.
    fonts.Prebake("LOADING", true);
    {
        auto scene = std::make_unique<engine::Scene>();
        engine::GlRenderer* renderer = scene->AddSystem<engine::GlRenderer>(fonts);
        ASSERT_TRUE(renderer->ok()) << renderer->error();
        std::string text = "LOADING";
        renderer->overlay = [&text](engine::CanvasDrawList& list, engine::FontLibrary& f) {
            list.Box({{0, 0}, {1080, 1920}}, engine::Color(1, 1, 1, 1));
            list.Text(f, text, {200, 900}, 140, engine::Color(0.1f, 0.1f, 0.1f, 1), true);
        };
        auto frame = [&] {
            window->PumpEvents(*scene);
            scene->Frame(1.0f / 45);
            std::vector<unsigned char> px;
            int w = 0, h = 0;
            EXPECT_TRUE(renderer->ReadPixels(px, w, h));
            window->Present(*scene);
            return DarkPixels(px);
        };
        EXPECT_GT(frame(), 2000) << "the first frame lost the glyphs baked before it";
        // Letters no queue holds, baked in the frame that first draws them.
        text = "\u0416\u0416\u0416";
        const std::uint64_t before = fonts.atlasRevision();
        EXPECT_GT(frame(), 2000) << "glyphs baked after the first frame did not reach the screen";
        EXPECT_NE(fonts.atlasRevision(), before);
        text.clear();
        EXPECT_EQ(frame(), 0) << "a white frame with no text";
    }
}

}  // namespace
