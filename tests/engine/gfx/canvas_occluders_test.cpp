// Which canvas boxes hide what was drawn before them: only untextured, upright, fully opaque boxes without a
// ring or a cut, and only their inside, clear of the rounded corners and of the soft edge.
#include "engine/gfx/canvas_occluders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/gfx/font.h"

namespace {

using engine::CanvasDrawList;
using engine::CanvasFill;
using engine::CanvasOccluder;
using engine::CanvasRect;
using engine::Color;
using engine::Vec2;

const Color kPanel(0.98f, 0.95f, 0.88f, 1);
constexpr float kScale = 0.5f;  // half a pixel a canvas unit (1080 x 1920 on 540 x 960)

std::vector<CanvasOccluder> Find(const CanvasDrawList& list, std::size_t firstIndex = 0) {
    std::vector<CanvasOccluder> out{{{{1, 1}, {2, 2}}, 99}};  // cleared first
    engine::FindCanvasOccluders(list, firstIndex, kScale, 64 * 64, out);
    return out;
}

TEST(CanvasOccludersTest, AnOpaquePanelHidesItsInsideLessCornersAndSoftEdge) {
    CanvasDrawList list;
    // The panel's soft shadow first, as the painter lays it out, then the panel.
    for (int i = 3; i >= 1; --i) {
        const float g = static_cast<float>(i) * 6;
        list.Box({{150 - g, 980 - g - 10}, {930 + g, 1820 + g - 10}}, Color(0, 0, 0, 0.07f), 40 + g);
    }
    list.Box({{150, 980}, {930, 1820}}, kPanel, 40);
    const auto found = Find(list);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].firstVertex, 12u) << "after the three shadows' corners";
    // 40 units of corner lose 12, and two pixels of soft edge are 4 units.
    EXPECT_FLOAT_EQ(found[0].inner.min.x, 166);
    EXPECT_FLOAT_EQ(found[0].inner.min.y, 996);
    EXPECT_FLOAT_EQ(found[0].inner.max.x, 914);
    EXPECT_FLOAT_EQ(found[0].inner.max.y, 1804);
    // Looked for from the panel's own quad on, it is still found; from past it, not.
    EXPECT_EQ(Find(list, 18).size(), 1u);
    EXPECT_TRUE(Find(list, 24).empty());
}

TEST(CanvasOccludersTest, OnlyWhatDrawsItsWholeColourHides) {
    engine::FontLibrary fonts({"/usr/share/fonts"});
    const CanvasRect r{{100, 100}, {900, 900}};
    struct Case {
        std::string name;
        std::function<void(CanvasDrawList&)> draw;
        std::size_t found;
    };
    const Case cases[] = {
        {"square corners", [&](CanvasDrawList& l) { l.Box(r, kPanel); }, 1},
        {"a circle: the square inside it",
         [&](CanvasDrawList& l) {
             l.Circle({500, 500}, 400, kPanel);
         },
         1},
        {"an uncut filled box", [&](CanvasDrawList& l) { l.FilledBox(r, kPanel, 20, CanvasFill::None, 1); },
         1},
        {"two panels",
         [&](CanvasDrawList& l) {
             l.Box(r, kPanel);
             l.Box({{200, 1000}, {800, 1600}}, Color(0.2f, 0.6f, 0.3f, 1), 30);
         },
         2},
        {"nearly opaque", [&](CanvasDrawList& l) { l.Box(r, Color(1, 1, 1, 0.999f)); }, 0},
        {"rotated", [&](CanvasDrawList& l) { l.Box(r, kPanel, 0, 30); }, 0},
        {"an outline", [&](CanvasDrawList& l) { l.Box(r, kPanel, 0, 0, 40); }, 0},
        {"cut by a fill", [&](CanvasDrawList& l) { l.FilledBox(r, kPanel, 0, CanvasFill::Horizontal, 0.9f); },
         0},
        {"a radial fill",
         [&](CanvasDrawList& l) { l.FilledBox(r, kPanel, 400, CanvasFill::Radial360, 0.7f); }, 0},
        {"a triangle", [&](CanvasDrawList& l) { l.Triangle(r, kPanel); }, 0},
        {"a gradient", [&](CanvasDrawList& l) { l.Gradient(r, kPanel, kPanel); }, 0},
        {"a picture",
         [&](CanvasDrawList& l) {
             l.Picture(r, {0, 0}, {1, 1}, kPanel);
         },
         0},
        {"text",
         [&](CanvasDrawList& l) {
             l.Text(fonts, "M", {100, 100}, 900, kPanel);
         },
         0},
        // 120 units less 4 of soft edge a side is 56 pixels across: under a tile.
        {"too small to pay",
         [&](CanvasDrawList& l) {
             l.Box({{0, 0}, {120, 120}}, kPanel);
         },
         0},
        {"rounded away to nothing",
         [&](CanvasDrawList& l) {
             l.Box({{0, 0}, {2000, 12}}, kPanel, 6);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasDrawList list;
        c.draw(list);
        EXPECT_EQ(Find(list).size(), c.found);
    }
}

}  // namespace
