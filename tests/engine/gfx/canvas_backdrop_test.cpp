// Which first quads of a canvas frame may be drawn as a clear: only one opaque colour over every pixel of
// the target, with each channel plainly one 8-bit value.
#include "engine/gfx/canvas_backdrop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/gfx/font.h"

namespace {

using engine::CanvasBackdrop;
using engine::CanvasDrawList;
using engine::CanvasFill;
using engine::CanvasRect;
using engine::Color;
using engine::Vec2;

// The full canvas in canvas units; at the default scale of 0.5 it covers 540 x 960 pixels exactly.
constexpr CanvasRect kWhole{{0, 0}, {1080, 1920}};
const Color kWhite(1, 1, 1, 1);

// The canvas over a 540 x 960 target: half a pixel a unit, no letterbox.
bool Find(const CanvasDrawList& list, CanvasBackdrop& out, Vec2 offset = {0, 0}, float scale = 0.5f,
          int w = 540, int h = 960) {
    return engine::FindCanvasBackdrop(list, offset, scale, w, h, out);
}

TEST(CanvasBackdropTest, AnOpaqueFullScreenRectangleIsItsColour) {
    struct Case {
        std::string name;
        std::function<void(CanvasDrawList&)> draw;
        unsigned char rgba[4];
    };
    // Expected bytes are the channel times 255: 0.2 gives 51, 0.6 gives 153 and 0.4 gives 102.
    const Case cases[] = {
        {"white box", [](CanvasDrawList& l) { l.Box(kWhole, kWhite); }, {255, 255, 255, 255}},
        {"coloured box reaching past the edges",
         [](CanvasDrawList& l) {
             // Covering the target is enough; the rectangle need not match its edges.
             l.Box({{-40, -40}, {1200, 2000}}, Color(0.2f, 0.6f, 0.4f, 1));
         },
         {51, 153, 102, 255}},
        {"filled box without a cut",
         [](CanvasDrawList& l) { l.FilledBox(kWhole, Color(0, 0, 0, 1), 0, CanvasFill::None, 1); },
         {0, 0, 0, 255}},
        {"flat quad of one colour",
         [](CanvasDrawList& l) {
             // Equal end colours make the gradient flat, so it counts as one colour.
             l.Gradient(kWhole, Color(0.4f, 0.2f, 0.8f, 1), Color(0.4f, 0.2f, 0.8f, 1));
         },
         {102, 51, 204, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasDrawList list;
        c.draw(list);
        list.Circle({540, 960}, 200, Color(1, 0, 0, 0.5f));  // what draws over it stays
        CanvasBackdrop b;
        ASSERT_TRUE(Find(list, b));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b.rgba[i], c.rgba[i]) << "channel " << i;
        // A quad is two triangles of three indices, so 6 skips the backdrop and leaves the circle
        // to be drawn.
        EXPECT_EQ(b.skipIndices, 6u) << "only the first quad is taken";
    }
}

TEST(CanvasBackdropTest, EverythingElseDrawsAsQuads) {
    // Declared before the table because the text row captures it by reference.
    engine::FontLibrary fonts({"/usr/share/fonts"});
    struct Case {
        std::string name;
        std::function<void(CanvasDrawList&)> draw;
        Vec2 offset{0, 0};
        float scale = 0.5f;
    };
    // Opacity is judged before rounding: 0.999 times 255 is 254.7, which would round to 255, yet
    // it is refused. Likewise 0.5 gives 127.5, which is not plainly 127 or 128.
    const Case cases[] = {
        {"translucent", [](CanvasDrawList& l) { l.Box(kWhole, Color(1, 1, 1, 0.98f)); }},
        {"nearly opaque", [](CanvasDrawList& l) { l.Box(kWhole, Color(1, 1, 1, 0.999f)); }},
        {"rounded corners", [](CanvasDrawList& l) { l.Box(kWhole, kWhite, 4); }},
        {"an outline", [](CanvasDrawList& l) { l.Box(kWhole, kWhite, 0, 0, 30); }},
        {"rotated",
         [](CanvasDrawList& l) {
             l.Box({{-400, -400}, {1480, 2320}}, kWhite, 0, 90);
         }},
        {"cut by a fill",
         [](CanvasDrawList& l) { l.FilledBox(kWhole, kWhite, 0, CanvasFill::Vertical, 0.99f); }},
        {"a gradient",
         [](CanvasDrawList& l) { l.Gradient(kWhole, Color(1, 1, 1, 1), Color(0.6f, 0.6f, 0.6f, 1)); }},
        {"a picture",
         [](CanvasDrawList& l) {
             // The white tint does not settle the result, since a picture's pixels also depend on
             // its texture.
             l.Picture(kWhole, {0, 0}, {1, 1}, kWhite);
         }},
        {"text first",
         [&](CanvasDrawList& l) {
             // The glyph comes first, so the box behind it in the list cannot be taken even though
             // it covers everything.
             l.Text(fonts, "A", {0, 0}, 4000, kWhite);
             l.Box(kWhole, kWhite);
         }},
        {"short of the top by a unit",
         [](CanvasDrawList& l) {
             // One unit is half a pixel here, so the box ends at 959.5 of 960 and the last row is
             // only partly covered.
             l.Box({{0, 0}, {1080, 1919}}, kWhite);
         }},
        {"short of the left edge",
         [](CanvasDrawList& l) {
             // Half a unit is a quarter of a pixel, and even that gap rules the box out.
             l.Box({{0.5f, 0}, {1080, 1920}}, kWhite);
         }},
        {"not first",
         [](CanvasDrawList& l) {
             // A clear would wipe the small black box if the later one were taken, so the search
             // must not look past the first quad.
             l.Box({{10, 10}, {20, 20}}, Color(0, 0, 0, 1));
             l.Box(kWhole, kWhite);
         }},
        {"a channel halfway between two steps",
         [](CanvasDrawList& l) { l.Box(kWhole, Color(0.5f, 1, 1, 1)); }},
        {"a channel over one", [](CanvasDrawList& l) { l.Box(kWhole, Color(1.2f, 1, 1, 1)); }},
        // A wider target letterboxes the canvas: its bars are not covered.
        {"letterboxed", [](CanvasDrawList& l) { l.Box(kWhole, kWhite); }, {30, 0}, 0.5f},
        {"empty", [](CanvasDrawList&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasDrawList list;
        c.draw(list);
        CanvasBackdrop b;
        // Only the letterboxed row has an offset. On its 600 pixel target the canvas spans 30 to
        // 570, leaving a bar of 30 pixels on each side.
        EXPECT_FALSE(Find(list, b, c.offset, c.scale, c.offset.x > 0 ? 600 : 540));
    }
}

}  // namespace
