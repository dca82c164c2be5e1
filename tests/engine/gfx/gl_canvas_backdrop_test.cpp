// A canvas frame that starts with an opaque full-screen quad gives the same window, byte for byte, whether
// that quad is drawn or cleared to: over a drawn world, with shapes and text on top, in the first frame
// (general program) and later ones (a program per kind), at sizes whose scale is not a round number, and
// with the game area letterboxed inside the window (the bars keep their colour).
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/canvas_draw_list.h"
#include "engine/gfx/font.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/gfx/screen.h"
#include "engine/ui/ui.h"
#include "engine/window/sdl_window.h"

namespace {

using engine::CanvasDrawList;
using engine::Color;

struct Size {
    int width, height;
    float aspect;
};

class GlCanvasBackdropTest : public ::testing::TestWithParam<Size> {
protected:
    void TearDown() override {
        engine::Screen::Reset();
        engine::Time::Reset();
    }

    // Three frames of a scene with a world under the canvas, each read back over the whole window.
    std::vector<std::vector<unsigned char>> Frames(bool clear, Color backdrop, bool& cleared) {
        engine::Time::Reset();
        engine::WindowOptions o;
        o.hidden = true;
        o.resizable = false;
        o.videoDriver = "offscreen";
        o.width = GetParam().width;
        o.height = GetParam().height;
        o.aspect = GetParam().aspect;
        std::string why;
        auto window = engine::Window::Open(o, &why);
        if (!window) return {};
        std::vector<std::vector<unsigned char>> out;
        {
            auto scene = std::make_unique<engine::Scene>();
            auto* renderer = scene->AddSystem<engine::GlRenderer>();
            EXPECT_TRUE(renderer->ok()) << renderer->error();
            scene->AddSystem<engine::UICanvas>();
            auto* camObj = scene->CreateObject("Main Camera");
            camObj->node().SetPosition({0, 2, -6});
            camObj->Add<engine::Camera>();
            auto* box = scene->CreateObject("box");
            auto* r = box->Add<engine::MeshRenderer>();
            r->mesh = engine::Meshes::Box();
            r->SetMaterial(engine::Material::Create("box", {0.8f, 0.3f, 0.2f}));
            renderer->clearCanvasBackdrop = clear;
            renderer->letterboxColor = Color(0.2f, 0.4f, 0.8f, 1);
            renderer->overlay = [backdrop](CanvasDrawList& list, engine::FontLibrary& fonts) {
                list.Box({{0, 0}, {1080, 1920}}, backdrop);
                list.Circle({540, 1100}, 280, Color(1, 0.5f, 0.1f, 1));
                list.Ring({540, 1100}, 200, 40, Color(0.1f, 0.1f, 0.2f, 0.7f));
                list.Box({{-20, -20}, {300, 200}}, Color(0, 0, 0, 0.4f), 24);  // over a corner and two edges
                list.Text(fonts, "LOADING", {260, 600}, 110, Color(0.15f, 0.15f, 0.2f, 1), true);
            };
            cleared = true;
            for (int f = 0; f < 3; ++f) {
                window->PumpEvents(*scene);
                scene->Frame(1.0f / 45);
                cleared = cleared && renderer->stats().canvasBackdropCleared;
                std::vector<unsigned char> px(static_cast<std::size_t>(o.width) * o.height * 4);
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glReadPixels(0, 0, o.width, o.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
                out.push_back(std::move(px));
                window->Present(*scene);
            }
        }
        window.reset();
        return out;
    }
};

TEST_P(GlCanvasBackdropTest, ClearingToTheBackdropGivesTheQuadsPixels) {
    const Size s = GetParam();
    for (const Color backdrop : {Color(1, 1, 1, 1), Color(0.2f, 0.6f, 0.4f, 1)}) {
        SCOPED_TRACE(::testing::Message()
                     << "backdrop " << backdrop.r << " " << backdrop.g << " " << backdrop.b);
        bool drawnCleared = true, clearedCleared = false;
        const auto drawn = Frames(false, backdrop, drawnCleared);
        if (drawn.empty()) GTEST_SKIP() << "no GL context here";
        const auto cleared = Frames(true, backdrop, clearedCleared);
        EXPECT_FALSE(drawnCleared);
        EXPECT_TRUE(clearedCleared) << "every frame takes the clear";
        ASSERT_EQ(drawn.size(), cleared.size());
        for (std::size_t f = 0; f < drawn.size(); ++f) {
            ASSERT_EQ(drawn[f].size(), cleared[f].size());
            std::size_t differing = 0, first = drawn[f].size();
            for (std::size_t i = 0; i < drawn[f].size(); ++i) {
                if (drawn[f][i] != cleared[f][i]) {
                    ++differing;
                    first = std::min(first, i);
                }
            }
            EXPECT_EQ(differing, 0u) << "frame " << f + 1 << ", first at pixel "
                                     << first / 4 % static_cast<std::size_t>(s.width) << ", "
                                     << first / 4 / static_cast<std::size_t>(s.width) << " from the bottom";
        }
        // The backdrop really is on screen, and the letterbox bars (if any) outside it.
        const auto& last = cleared.back();
        const std::size_t mid = (static_cast<std::size_t>(s.height) * 7 / 8 * s.width + s.width / 2) * 4;
        EXPECT_EQ(last[mid], static_cast<unsigned char>(backdrop.r * 255 + 0.5f));
        if (s.aspect > 0 && static_cast<float>(s.width) / static_cast<float>(s.height) > s.aspect + 0.01f) {
            EXPECT_EQ(last[0], 51) << "the bar keeps its colour";
            EXPECT_EQ(last[2], 204);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlCanvasBackdropTest,
                         ::testing::Values(Size{540, 960, 9.0f / 16.0f},    // the window's default
                                           Size{450, 800, 9.0f / 16.0f},    // a scale just under 5/12
                                           Size{640, 960, 9.0f / 16.0f}));  // bars at the sides
}  // namespace
