// UIRect layout: anchors, pivot, size and scale through the hierarchy, and the canvas mapping from window
// pixels under different window sizes (letterboxed both ways).
#include <gtest/gtest.h>

#include "ui_test_helpers.h"

namespace {

using engine::Vec2;
using engine::Vec3;

void ExpectVec(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

class UIRectLayout : public uitest::UIFixture {};

TEST_F(UIRectLayout, AnchorsPivotAndSizeResolveInCanvasUnits) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        Vec2 wantMin, wantMax;
    } cases[] = {
        // Centre anchor, centre pivot: the popup panel dropped in at Y 404 from the centre.
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 404}, {600, 400}, {240, 1164}, {840, 1564}},
        // Bottom anchor, bottom pivot: a bottom button hidden at Y -500.
        {"bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, -500}, {200, 100}, {440, -500}, {640, -400}},
        // Top anchor, top pivot: a coin display 120 units down... hidden at +120 above the top edge.
        {"top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 120}, {300, 80}, {390, 1960}, {690, 2040}},
        // Stretched over the whole canvas: a full-screen dimmer.
        {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}},
        // Stretched with a margin (negative sizeDelta) and an offset.
        {"inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 0}, {-100, -200}, {60, 100}, {1040, 1820}},
        // Bottom-left anchor, bottom-left pivot.
        {"corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {50, 60}, {20, 30}, {70, 90}},
    };
    for (const auto& c : cases) {
        auto* o = scene.CreateObject(c.name);
        auto* r = o->Add<engine::UIRect>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.pos;
        r->sizeDelta = c.size;
        const auto w = r->worldRect();
        ExpectVec(w.min, c.wantMin, c.name);
        ExpectVec(w.max, c.wantMax, c.name);
    }
}

TEST_F(UIRectLayout, ChildrenFollowParentPlacementAndScale) {
    auto* panel = uitest::Element(scene, nullptr, "panel", {0, 0}, {400, 200});
    auto* button = uitest::Element(scene, panel, "button", {100, 0}, {100, 50});
    auto* br = button->Get<engine::UIRect>();
    // Anchored to the right edge of the panel.
    br->anchorMin = br->anchorMax = {1, 0.5f};
    ExpectVec(br->worldRect().center(), {740 + 100, 960}, "unscaled");

    // The panel grows from nothing (popup open): its scale applies to the child about the panel's pivot.
    panel->node().SetLocalScale(Vec3(0.5f, 0.5f, 1));
    const auto w = br->worldRect();
    ExpectVec(w.center(), {540 + 0.5f * 300, 960}, "half scale centre");
    ExpectVec(w.size(), {50, 25}, "half scale size");
    panel->node().SetLocalScale(Vec3(0, 0, 0));
    ExpectVec(br->worldRect().size(), {0, 0}, "zero scale");

    // A vertical scale with the pivot at the bottom edge keeps the bottom edge in place (curtain rise).
    auto* curtain = scene.CreateObject("curtain");
    auto* cr = curtain->Add<engine::UIRect>();
    cr->anchorMin = {0, 0};
    cr->anchorMax = {1, 1};
    cr->sizeDelta = {0, 0};
    cr->pivot = {0.5f, 0};
    curtain->node().SetLocalScale(Vec3(1, 0.25f, 1));
    ExpectVec(cr->worldRect().min, {0, 0}, "curtain bottom");
    ExpectVec(cr->worldRect().max, {1080, 480}, "curtain top");
    cr->pivot = {0.5f, 1};  // withdraws toward the top edge
    ExpectVec(cr->worldRect().min, {0, 1440}, "curtain from top");
}

TEST_F(UIRectLayout, ObjectsWithoutRectPassTheirParentThrough) {
    // A popup root without a rect, spawned under a HUD node without a rect: its children lay out on the
    // canvas as if directly under it; a plain node inside a panel fills the panel and passes its scale.
    auto* hud = scene.CreateObject("hud");
    auto* popup = hud->CreateChild("popup");
    auto* frame = uitest::Element(scene, popup, "frame", {0, 404}, {600, 400});
    ExpectVec(frame->Get<engine::UIRect>()->worldRect().center(), {540, 1364}, "through plain nodes");

    auto* group = frame->CreateChild("group");
    auto* label = uitest::Element(scene, group, "label", {0, 0}, {100, 100});
    auto* lr = label->Get<engine::UIRect>();
    lr->anchorMin = lr->anchorMax = {0, 0};  // bottom-left of the frame
    ExpectVec(lr->worldRect().center(), {240, 1164}, "pass-through fills the frame");
    group->node().SetLocalScale(Vec3(0.5f, 0.5f, 1));
    ExpectVec(lr->worldRect().center(), {540 - 150, 1364 - 100}, "pass-through scale about its centre");
}

TEST_F(UIRectLayout, SameUnitsOnEveryWindowSize) {
    // A 1080 x 1920 canvas in a 540 x 960 window (exact fit), in a wide window (bars left and right) and
    // in a tall one (bars top and bottom). A pointer at an element's pixels lands on the element.
    struct Case {
        int w, h;
        float scale;
        Vec2 offset;
    } cases[] = {
        {540, 960, 0.5f, {0, 0}},
        {1920, 1080, 0.5625f, {(1920 - 607.5f) / 2, 0}},
        {1080, 2400, 1.0f, {0, 240}},
    };
    auto* button = uitest::Element(scene, nullptr, "button", {0, -500}, {200, 100});
    button->Add<engine::UIImage>();
    for (const auto& c : cases) {
        canvas->SetWindowSize(c.w, c.h);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale) << c.w << "x" << c.h;
        ExpectVec(canvas->canvasOffset(), c.offset, "offset");
        ExpectVec(canvas->ScreenToCanvas(canvas->CanvasToScreen({540, 460})), {540, 460}, "round trip");
        const Vec2 px = c.offset + Vec2(540, 460) * c.scale;  // the button's centre in pixels
        ExpectVec(input.CenterOf("button"), px, "centre in pixels");
        EXPECT_EQ(canvas->PointerReceiver(scene, canvas->ScreenToCanvas(px)), button);
        EXPECT_FALSE(canvas->IsOnCanvas(c.offset - Vec2(1, 1)));  // in a bar or outside
    }
}

TEST_F(UIRectLayout, SetCanvasPositionPutsThePivotOnAPoint) {
    // The fever gauge follows the cart: a screen point becomes the gauge's position, under a scaled parent.
    auto* hud = uitest::Element(scene, nullptr, "hud", {0, 0}, {1080, 1920});
    hud->node().SetLocalScale(Vec3(2, 2, 1));
    auto* gauge = uitest::Element(scene, hud, "gauge", {0, 0}, {80, 80});
    canvas->SetWindowSize(540, 960);
    const Vec2 target = canvas->ScreenToCanvas({100, 700});
    gauge->Get<engine::UIRect>()->SetCanvasPosition(target);
    ExpectVec(gauge->Get<engine::UIRect>()->worldRect().pivotPosition, target, "pivot on the point");
}

}  // namespace
