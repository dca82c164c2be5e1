// The UI canvas drawn with one program per kind of shape must give exactly the pixels of the one general
// program: every kind, with rings, fill cuts, rotation, gradients, icons, a picture and text, overlapping
// with transparency so that the order of the runs shows too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/canvas_draw_list.h"
#include "engine/gfx/font.h"
#include "engine/gfx/picture_atlas.h"
#include "tests/engine/gfx/offscreen_gl_test.h"

namespace {

using engine::CanvasDrawList;
using engine::CanvasFill;
using engine::CanvasRect;
using engine::Color;
using engine::Vec2;

void EveryKind(CanvasDrawList& list, engine::FontLibrary& fonts) {
    list.Gradient({{0, 0}, {1080, 1920}}, Color(0.2f, 0.3f, 0.5f, 1), Color(0.9f, 0.8f, 0.6f, 1));
    list.Box({{60, 1500}, {500, 1800}}, Color(1, 1, 1, 0.8f), 40);
    list.Box({{300, 1450}, {700, 1700}}, Color(0.9f, 0.2f, 0.1f, 0.6f), 24, 17);      // rotated
    list.Box({{600, 1500}, {1000, 1800}}, Color(0.1f, 0.8f, 0.3f, 0.9f), 30, 0, 14);  // outline
    list.FilledBox({{60, 1100}, {500, 1400}}, Color(0.2f, 0.5f, 1, 1), 20, CanvasFill::Horizontal, 0.6f);
    list.FilledBox({{560, 1100}, {1000, 1400}}, Color(1, 0.8f, 0.1f, 0.7f), 0, CanvasFill::Vertical, 0.4f);
    list.FilledBox({{100, 700}, {400, 1000}}, Color(0.8f, 0.2f, 0.9f, 1), 150, CanvasFill::Radial360, 0.7f);
    list.Ring({600, 850}, 140, 30, Color(1, 1, 1, 0.9f));
    list.Arc({850, 850}, 120, 24, 45, 200, Color(0.3f, 1, 0.8f, 1));
    list.Line({80, 600}, {1000, 450}, 18, Color(0, 0, 0, 0.5f));
    list.Triangle({{100, 200}, {400, 500}}, Color(1, 0.5f, 0, 1), 0, 12);
    list.Triangle({{350, 250}, {650, 550}}, Color(0.2f, 0.9f, 1, 0.6f), 90);
    list.Icon(engine::CanvasIcon::Coin, {{700, 200}, {900, 400}}, Color(1, 1, 1, 1));
    list.Icon(engine::CanvasIcon::Play, {{850, 300}, {1050, 500}}, Color(0.1f, 0.1f, 0.1f, 0.8f));
    const engine::PictureAtlas::Region* pic = engine::PictureAtlas::Main().Find("test/checker");
    if (pic)
        list.Picture({{640, 1300}, {1040, 1500}}, pic->uvTopLeft, pic->uvBottomRight, Color(1, 1, 1, 0.9f));
    list.Text(fonts, "Rails 1234", {80, 1250}, 120, Color(1, 1, 1, 1), true);
    list.Text(fonts, "over the shapes", {300, 900}, 70, Color(0.1f, 0.1f, 0.2f, 0.7f));
    list.Box({{0, 0}, {1080, 120}}, Color(0, 0, 0, 0.4f));  // a square panel over the last line
}

class CanvasProgramsTest : public gfxtest::OffscreenGlTest {};

TEST_F(CanvasProgramsTest, EachKindsOwnProgramDrawsTheGeneralProgramsPixels) {
    engine::PictureAtlas& atlas = engine::PictureAtlas::Main();
    atlas.Clear();
    atlas.Promise("test/checker", [] {
        engine::Picture p;
        p.width = p.height = 16;
        for (int i = 0; i < 256; ++i) {
            const bool dark = ((i % 16) / 4 + (i / 64)) % 2 == 0;
            p.rgba.insert(p.rgba.end(), {static_cast<unsigned char>(dark ? 40 : 250), 120,
                                         static_cast<unsigned char>(dark ? 200 : 30),
                                         static_cast<unsigned char>(dark ? 255 : 140)});
        }
        return p;
    });
    renderer->overlay = EveryKind;
    // The first frame always draws with the general program; the picture is made after it.
    Draw();
    Draw();
    ASSERT_NE(atlas.Find("test/checker"), nullptr);
    Draw();
    const std::vector<unsigned char> byKind = pixels;
    const int byKindCalls = renderer->stats().drawCalls;
    renderer->canvasByKind = false;
    Draw();
    const int generalCalls = renderer->stats().drawCalls;
    atlas.Clear();

    EXPECT_EQ(generalCalls, 1);
    EXPECT_GT(byKindCalls, 6) << "the runs of different kinds draw apart";
    ASSERT_EQ(byKind.size(), pixels.size());
    std::size_t differing = 0, first = pixels.size();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (byKind[i] != pixels[i]) {
            ++differing;
            first = std::min(first, i);
        }
    }
    EXPECT_EQ(differing, 0u) << "first at pixel " << first / 4 % static_cast<std::size_t>(width) << ", "
                             << first / 4 / static_cast<std::size_t>(width) << " from the top";
    // And the list really drew: the text's white is there.
    int white = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) white += pixels[i] > 240 && pixels[i + 1] > 240;
    EXPECT_GT(white, 500);
}

}  // namespace
