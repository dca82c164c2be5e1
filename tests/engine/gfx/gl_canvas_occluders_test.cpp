// What an opaque canvas box covers is left unshaded, and the picture is the same to the byte: soft
// shadows under a panel, a panel over the HUD and over text, panels over one another, translucent and
// rotated things after them, with the per-kind programs and with the general one.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/canvas_draw_list.h"
#include "engine/gfx/font.h"
#include "tests/engine/gfx/offscreen_gl_test.h"

namespace {

using engine::CanvasDrawList;
using engine::Color;

void Popup(CanvasDrawList& list, engine::FontLibrary& fonts) {
    list.Gradient({{0, 0}, {1080, 1920}}, Color(0.2f, 0.3f, 0.5f, 1), Color(0.9f, 0.8f, 0.6f, 1));
    list.Box({{80, 1700}, {600, 1850}}, Color(0, 0, 0, 0.22f), 60);  // the HUD under the card
    list.Text(fonts, "1234", {120, 1740}, 90, Color(1, 1, 1, 1), true);
    list.Box({{0, 0}, {1080, 1920}}, Color(0, 0, 0, 0.4f));  // the dimmer
    for (int i = 3; i >= 1; --i) {
        const float g = static_cast<float>(i) * 6;
        list.Box({{150 - g, 980 - g - 10}, {930 + g, 1820 + g - 10}}, Color(0, 0, 0, 0.07f), 40 + g);
    }
    list.Box({{150, 980}, {930, 1820}}, Color(0.98f, 0.95f, 0.88f, 1), 40);
    list.Circle({540, 1400}, 135, Color(1, 0.6f, 0.15f, 1));
    list.FilledBox({{405, 1265}, {675, 1535}}, Color(0.88f, 0.84f, 0.76f, 1), 135,
                   engine::CanvasFill::Radial360, 0.6f);
    list.Circle({540, 1400}, 100, Color(0.98f, 0.95f, 0.88f, 1));
    list.Text(fonts, "3", {500, 1360}, 110, Color(0.15f, 0.12f, 0.1f, 1), true);
    list.Box({{260, 700}, {820, 900}}, Color(0.3f, 0.78f, 0.36f, 1), 36);  // half over the panel's edge
    list.Box({{300, 820}, {780, 880}}, Color(1, 1, 1, 0.16f), 25);
    list.Box({{500, 600}, {1000, 1100}}, Color(0.6f, 0.1f, 0.7f, 0.5f), 10, 20);  // rotated, translucent
}

class GlCanvasOccludersTest : public gfxtest::OffscreenGlTest {};

TEST_F(GlCanvasOccludersTest, WhatOpaqueBoxesHideChangesNoPixel) {
    renderer->overlay = Popup;
    Draw();  // the first frame draws with the general program
    for (const bool byKind : {true, false}) {
        SCOPED_TRACE(byKind ? "programs by kind" : "the general programs");
        renderer->programsByKind = byKind;
        renderer->cullHiddenCanvas = false;
        Draw();
        const std::vector<unsigned char> all = pixels;
        EXPECT_EQ(renderer->stats().canvasOccluders, 0);
        renderer->cullHiddenCanvas = true;
        Draw();
        EXPECT_EQ(renderer->stats().canvasOccluders, 4) << "the panel, its two circles, the button";
        std::size_t differing = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != all[i];
        EXPECT_EQ(differing, 0u);
    }
}

}  // namespace
