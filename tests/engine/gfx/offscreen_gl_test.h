// A hidden window with a GL context on SDL's offscreen driver (EGL and llvmpipe, no display), a scene with
// the GL renderer and the UI canvas, and one call that runs a frame and reads its pixels back. Skips when
// no GL context can be made on this machine. TRUNDLO_RENDER_TEST_DRIVER picks another driver (the X smoke
// test runs the render test with "x11").
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/ui/ui.h"
#include "engine/window/sdl_window.h"

namespace gfxtest {

class OffscreenGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::WindowOptions o;
        o.hidden = true;
        o.resizable = false;
        const char* driver = std::getenv("TRUNDLO_RENDER_TEST_DRIVER");
        o.videoDriver = driver && *driver ? driver : "offscreen";
        std::string why;
        window = engine::Window::Open(o, &why);
        if (!window) GTEST_SKIP() << "no GL context here: " << why;
        scene = std::make_unique<engine::Scene>();
        renderer = scene->AddSystem<engine::GlRenderer>();
        if (!renderer->ok()) GTEST_SKIP() << "GL renderer unavailable: " << renderer->error();
        canvas = scene->AddSystem<engine::UICanvas>();
    }
    void TearDown() override {
        scene.reset();  // GL objects go before the context
        window.reset();
        engine::Screen::Reset();
        engine::Time::Reset();
    }
    // One frame, its pixels read back (RGBA, rows from the top), then presented.
    void Draw() {
        window->PumpEvents(*scene);
        scene->Frame(1.0f / 45);
        ASSERT_TRUE(renderer->ReadPixels(pixels, width, height));
        window->Present(*scene);
    }

    // A preview camera in the top-right quarter with its own green background, seeing only layer 5.
    engine::Camera* AddPreviewCamera() {
        auto* previewObj = scene->CreateObject("preview");
        previewObj->node().SetPosition({100, 0, -3});
        auto* preview = previewObj->Add<engine::Camera>();
        preview->isMain = false;
        preview->depth = 1;
        preview->rect = {0.5f, 0.5f, 0.5f, 0.5f};
        preview->clear = engine::CameraClear::SolidColor;
        preview->backgroundColor = {0.2f, 0.6f, 0.3f};
        preview->cullingMask = 1u << 5;
        return preview;
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Scene> scene;
    engine::GlRenderer* renderer = nullptr;
    engine::UICanvas* canvas = nullptr;
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
};

}  // namespace gfxtest
