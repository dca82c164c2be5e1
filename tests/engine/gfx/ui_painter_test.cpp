// The UI painter without a GPU: sprite ids become the right shapes and fills, text wraps and aligns
// inside its rect, unknown sprites are reported once.
#include "engine/gfx/ui_painter.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/gfx/font.h"
#include "engine/gfx/picture_atlas.h"
#include "engine/ui/ui.h"

namespace {

class UIPainterTest : public ::testing::Test {
protected:
    engine::SceneObject* Element(engine::Vec2 min, engine::Vec2 max) {
        auto* o = scene.CreateObject("e");
        auto* r = o->Add<engine::UIRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->anchoredPosition = min;
        r->sizeDelta = max - min;
        return o;
    }
    void Paint() {
        list.Clear();
        painter.Paint(scene, *canvas, list);
    }
    // Vertical extent of the text quads (kind 1).
    std::pair<float, float> TextYRange() const {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : list.vertices()) {
            if (v.shape.x != 1) continue;
            lo = std::min(lo, v.position.y);
            hi = std::max(hi, v.position.y);
        }
        return {lo, hi};
    }
    engine::Scene scene;
    engine::UICanvas* canvas = scene.AddSystem<engine::UICanvas>();
    engine::UIPainter painter{engine::FontLibrary::Shared()};
    engine::CanvasDrawList list;
};

TEST_F(UIPainterTest, ImagesCarryTheirShapeAndFill) {
    auto* gauge = Element({100, 100}, {500, 140})->Add<engine::UIImage>();
    gauge->sprite = "pill";
    gauge->fillMethod = engine::FillMethod::Horizontal;
    gauge->SetFillAmount(0.25f);
    Paint();
    ASSERT_EQ(list.vertices().size(), 4u);
    const auto& v = list.vertices()[0];
    EXPECT_EQ(v.shape.x, 0);    // a box
    EXPECT_EQ(v.shape.y, 200);  // half width
    EXPECT_EQ(v.shape.w, 20);   // pill: radius of half the height
    EXPECT_EQ(v.fill.x, 1);     // horizontal
    EXPECT_FLOAT_EQ(v.fill.y, 0.25f);

    gauge->SetFillAmount(0);  // an empty gauge draws nothing at all
    Paint();
    EXPECT_TRUE(list.vertices().empty());
}

TEST_F(UIPainterTest, IconsAndUnknownSprites) {
    auto* icon = Element({0, 0}, {100, 100})->Add<engine::UIImage>();
    icon->sprite = "icon/close";
    Paint();
    EXPECT_EQ(list.vertices().size(), 8u);  // two rounded bars
    engine::Log::Capture cap;
    icon->sprite = "icon/nope";
    Paint();
    EXPECT_EQ(list.vertices().size(), 4u);  // a plain rectangle instead
    EXPECT_TRUE(cap.Contains("UI sprite 'icon/nope' is unknown; drawn as a plain rectangle"));
    icon->sprite = "sparkles";
    Paint();
    Paint();
    int reports = 0;
    for (const auto& l : cap.Lines())
        reports += l == "UI sprite 'sparkles' is unknown; drawn as a plain rectangle";
    EXPECT_EQ(reports, 1);
}

TEST_F(UIPainterTest, PicturesKeepTheirAspectInsideTheirRect) {
    engine::PictureAtlas& atlas = engine::PictureAtlas::Main();
    atlas.Clear();
    atlas.Promise("test/wide", [] {
        engine::Picture p;
        p.width = 200;
        p.height = 100;
        p.rgba.assign(200 * 100 * 4, 255);
        return p;
    });
    const engine::PictureAtlas::Region* region = atlas.Find("test/wide");
    ASSERT_NE(region, nullptr);

    auto* image = Element({100, 100}, {500, 500})->Add<engine::UIImage>();
    image->sprite = "picture:test/wide";
    image->color = engine::Color(1, 1, 1, 0.5f);
    engine::Log::Capture cap;
    Paint();
    ASSERT_EQ(list.vertices().size(), 4u);
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : list.vertices()) {
        EXPECT_EQ(v.shape.x, 4);  // a picture
        EXPECT_FLOAT_EQ(v.color.a, 0.5f);
        EXPECT_NEAR(v.position.x, v.position.x < 300 ? 100 : 500, 0.01f) << "as wide as the rect";
        lo = std::min(lo, v.position.y);
        hi = std::max(hi, v.position.y);
        // Canvas y grows up, atlas rows grow down: the top edge takes the region's top.
        EXPECT_FLOAT_EQ(v.uv.y, v.position.y > 300 ? region->uvTopLeft.y : region->uvBottomRight.y);
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x < 300 ? region->uvTopLeft.x : region->uvBottomRight.x);
    }
    EXPECT_NEAR(lo, 200, 0.01f) << "half as tall, centred";
    EXPECT_NEAR(hi, 400, 0.01f);

    // A name the atlas does not know draws nothing, and is no unknown sprite either.
    image->sprite = "picture:test/none";
    Paint();
    EXPECT_TRUE(list.vertices().empty());
    EXPECT_TRUE(cap.Lines().empty());
    atlas.Clear();
}

TEST_F(UIPainterTest, TextWrapsAtSpacesAndAlignsInItsRect) {
    auto* label = Element({100, 1000}, {400, 1400})->Add<engine::UIText>();
    label->fontSize = 60;
    label->color = {0, 0, 0};  // dark: no drop shadow, one quad per glyph
    label->SetText("HOLD");
    label->alignment = engine::TextAlignment::UpperLeft;
    Paint();
    const auto one = TextYRange();
    EXPECT_LE(one.second, 1400.5f);
    EXPECT_GT(one.second, 1400 - 60.0f);
    float minX = 1e9f;
    for (const auto& v : list.vertices()) minX = std::min(minX, v.position.x);
    EXPECT_NEAR(minX, 100, 8);

    label->SetText("HOLD TO BRAKE NOW");  // far wider than 300 units at size 60: wraps
    Paint();
    const auto many = TextYRange();
    EXPECT_LT(many.first, one.first - 60);
    for (const auto& v : list.vertices()) EXPECT_LE(v.position.x, 400 + 8);

    label->SetText("A\nB");
    label->alignment = engine::TextAlignment::LowerRight;
    Paint();
    const auto lower = TextYRange();
    EXPECT_GE(lower.first, 1000 - 60 * 0.3f);  // descenders may dip a little below the rect
    EXPECT_LT(lower.first, 1000 + 30);
}

TEST_F(UIPainterTest, RichTextRunsKeepTheirColours) {
    auto* label = Element({0, 0}, {1080, 200})->Add<engine::UIText>();
    label->color = {0, 0, 0};
    label->SetText("a<color=#FF0000>b</color>");
    Paint();
    bool red = false, black = false;
    for (const auto& v : list.vertices()) {
        red |= v.color.r > 0.99f && v.color.g < 0.01f;
        black |= v.color.r < 0.01f;
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(black);
}

// A popup's panel shrinks to nothing on closing: its label must shrink with it and stay inside it, like
// the panel's own image, down to drawing nothing at scale 0.
TEST_F(UIPainterTest, TextScalesWithItsParentDownToNothing) {
    engine::SceneObject* panel = Element({240, 660}, {840, 1260});
    panel->Get<engine::UIRect>()->pivot = {0.5f, 0.5f};
    panel->Get<engine::UIRect>()->anchoredPosition = {540, 960};
    panel->Add<engine::UIImage>();
    engine::SceneObject* title = panel->CreateChild("Title");
    auto* r = title->Add<engine::UIRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    auto* label = title->Add<engine::UIText>();
    label->fontSize = 76;
    label->color = {0, 0, 0};
    label->SetText("LEAVE THE MINE?");
    for (const float s : {1.0f, 0.5f, 0.05f, 0.0f}) {
        SCOPED_TRACE(s);
        panel->node().SetLocalScale(engine::Vec3(s, s, 1));
        Paint();
        const float half = 300 * s;
        int glyphVertices = 0;
        for (const auto& v : list.vertices()) {
            if (v.shape.x != 1) continue;
            ++glyphVertices;
            EXPECT_NEAR(v.position.x, 540, half + 1);
            EXPECT_NEAR(v.position.y, 960, half + 1);
        }
        if (s > 0) {
            EXPECT_GT(glyphVertices, 0);
        } else {
            EXPECT_TRUE(list.vertices().empty()) << "neither the panel nor its text";
        }
    }
}

}  // namespace
