// The GL driver loaded on a worker before the window: the window then opens and draws as ever, whether the
// warm display is let go before or after it, and a warm-up nobody used ends without waiting for a window.
#include "engine/window/gl_driver_warmup.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/gfx/screen.h"
#include "engine/ui/ui.h"
#include "engine/window/sdl_window.h"

namespace {

engine::WindowOptions Offscreen() {
    engine::WindowOptions o;
    o.hidden = true;
    o.resizable = false;
    o.videoDriver = "offscreen";
    return o;
}

TEST(GlDriverWarmupTest, TheWindowOpensAndDrawsWhileTheDriverIsWarm) {
    const bool eventsBefore = SDL_WasInit(SDL_INIT_EVENTS) != 0;
    for (const bool releaseFirst : {true, false}) {
        SCOPED_TRACE(releaseFirst ? "let go before the first frame" : "let go at the end");
        {
            engine::GlDriverWarmup warmup;
            std::string why;
            auto window = engine::Window::Open(Offscreen(), &why);
            if (!window) GTEST_SKIP() << "no GL context here: " << why;
            if (releaseFirst) warmup.Release();
            engine::Scene scene;
            scene.AddSystem<engine::UICanvas>();
            auto* renderer = scene.AddSystem<engine::GlRenderer>();
            ASSERT_TRUE(renderer->ok()) << renderer->error();
            auto* backdrop = scene.CreateObject("backdrop");
            auto* rect = backdrop->Add<engine::UIRect>();
            rect->anchorMin = {0, 0};
            rect->anchorMax = {1, 1};
            backdrop->Add<engine::UIImage>()->color = engine::Color(1, 0.5f, 0, 1);
            window->PumpEvents(scene);
            scene.Frame(1.0f / 45);
            std::vector<unsigned char> rgba;
            int w = 0, h = 0;
            ASSERT_TRUE(renderer->ReadPixels(rgba, w, h));
            window->Present(scene);
            const std::size_t mid = (static_cast<std::size_t>(h / 2) * w + w / 2) * 4;
            EXPECT_EQ(rgba[mid], 255);
            EXPECT_NEAR(rgba[mid + 1], 128, 2);
            EXPECT_EQ(rgba[mid + 2], 0);
        }
        engine::Screen::Reset();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVENTS) != 0, eventsBefore) << "SDL's events are ended again";
    }
}

TEST(GlDriverWarmupTest, AWarmupNobodyUsedEndsOnItsOwn) {
    engine::GlDriverWarmup warmup;
    warmup.WaitLoaded();  // loaded or given up on, it answers
}

}  // namespace
