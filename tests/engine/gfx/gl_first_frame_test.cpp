// The window's first picture waits for nothing it does not draw: glyphs queued when the renderer starts
// are baked from the second frame on, never in the first.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/gfx/font.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/gfx/screen.h"
#include "engine/window/sdl_window.h"

namespace {

TEST(GlFirstFrameTest, QueuedGlyphsWaitForTheSecondFrame) {
    engine::Time::Reset();
    engine::WindowOptions o;
    o.hidden = true;
    o.videoDriver = "offscreen";
    std::string why;
    auto window = engine::Window::Open(o, &why);
    if (!window) GTEST_SKIP() << "no GL context here: " << why;
    engine::FontLibrary fonts({"/usr/share/fonts"});
    ASSERT_TRUE(fonts.HasFace(engine::FontFace::Latin)) << "install fonts-dejavu-core";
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
    window.reset();
    engine::Screen::Reset();
    engine::Time::Reset();
}

}  // namespace
