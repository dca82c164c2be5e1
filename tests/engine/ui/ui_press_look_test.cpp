// The pressed look: while a finger holds a control that takes clicks (an interactable UIButton) or that
// asks for the look (UIPressLook, the toggles), the control and what is drawn on it shrink about its
// centre and darken, and come back when the finger lifts. The play area and a disabled button stay as
// they are, and hit tests keep using the control's true rect.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/gfx/font.h"
#include "engine/gfx/ui_painter.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace {

using engine::Vec2;

// Adds a two-part control, press and release steps that each run one frame, and a lookup into the
// canvas's draw list, so tests can compare what is drawn before, during and after a press.
class UIPressLookTest : public uitest::UIFixture {
protected:
    // A 300 x 100 control in the middle of the canvas with an icon to the right of its centre.
    engine::SceneObject* Control() {
        auto* c = uitest::Element(scene, nullptr, "control", {0, 0}, {300, 100});
        c->Add<engine::UIImage>()->color = engine::Color(0.2f, 0.6f, 1.0f, 1);
        // The icon spans 70 to 130 units right of the control's centre. Being off centre, it shows
        // whether scaling happens about the control's centre or its own, and a press at the
        // control's centre doesn't land on it.
        auto* icon = uitest::Element(scene, c, "icon", {100, 0}, {60, 60});
        icon->Add<engine::UIImage>()->color = engine::Color::White();
        return c;
    }
    // Collects the draw list afresh and returns the first item whose object has this name, or null
    // if none is drawn. The pointer refers into the shared items vector, so use it before the next
    // call, which refills that vector.
    const engine::UIDrawItem* Item(const char* name) {
        canvas->CollectDrawList(scene, items);
        for (const auto& i : items) {
            if (i.object->name() == name) return &i;
        }
        return nullptr;
    }
    void Press(Vec2 at) {
        // Earlier transitions must be dropped before the new one is fed, and the frame then
        // delivers it. The held state lasts until Release feeds the matching pointer up.
        NextInput();
        input.PointerDown(at);
        Frame();
    }
    void Release(Vec2 at) {
        NextInput();
        input.PointerUp(at);
        Frame();
    }
    std::vector<engine::UIDrawItem> items;
};

TEST_F(UIPressLookTest, HeldControlsShrinkAndDarkenWithWhatIsOnThemThenComeBack) {
    // The lambdas capture nothing, so they convert to plain function pointers, and each one turns
    // a bare control into the kind being tested.
    struct Case {
        const char* what;
        void (*make)(engine::SceneObject&);
        float scale, shade;  // while held; 1 and 1 for no look
    } cases[] = {
        {"button", [](engine::SceneObject& o) { o.Add<engine::UIButton>(); }, engine::UIPressLook::kScale,
         engine::UIPressLook::kShade},
        {"button that takes no clicks",
         [](engine::SceneObject& o) { o.Add<engine::UIButton>()->interactable = false; }, 1, 1},
        {"toggle with its own look",
         [](engine::SceneObject& o) {
             o.Add<uitest::PointerLog>();
             auto* look = o.Add<engine::UIPressLook>();
             // Values set on the component itself must be used in place of the kScale and kShade
             // constants, so this control is expected to be drawn at 270 x 90 while held.
             look->scale = 0.9f;
             look->shade = 0.5f;
         },
         0.9f, 0.5f},
        {"play area",
         [](engine::SceneObject& o) { o.Add<engine::UIHoldTarget>(), o.Add<uitest::PointerLog>(); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject* control = Control();
        c.make(*control);
        // The rects are copied out rather than kept as pointers, because later Item calls refill
        // the vector they come from.
        const engine::UIWorldRect plain = Item("control")->world;
        const engine::UIWorldRect plainIcon = Item("icon")->world;
        const Vec2 centre = plain.center();

        Press(centre);
        const engine::UIDrawItem* held = Item("control");
        ASSERT_NE(held, nullptr);
        EXPECT_NEAR(held->world.size().x, 300 * c.scale, 1e-3f);
        EXPECT_NEAR(held->world.size().y, 100 * c.scale, 1e-3f);
        EXPECT_NEAR(held->world.center().x, centre.x, 1e-3f) << "about its own centre";
        EXPECT_NEAR(held->world.center().y, centre.y, 1e-3f);
        EXPECT_FLOAT_EQ(held->shade, c.shade);
        const engine::UIDrawItem* icon = Item("icon");
        EXPECT_NEAR(icon->world.size().x, 60 * c.scale, 1e-3f) << "what is drawn on it goes with it";
        // The icon's distance from the control's centre must scale as well as its size: 100 units
        // becomes 90 at a scale of 0.9.
        EXPECT_NEAR(icon->world.center().x - centre.x, (plainIcon.center().x - centre.x) * c.scale, 1e-3f);
        EXPECT_FLOAT_EQ(icon->shade, c.shade);
        // The look exists only in the draw list. Had it been written into the rect, layout and hit
        // tests would shrink with it.
        EXPECT_EQ(control->Get<engine::UIRect>()->sizeDelta, Vec2(300, 100)) << "its own fields untouched";

        Release(centre);
        EXPECT_NEAR(Item("control")->world.size().x, 300, 1e-3f);
        EXPECT_FLOAT_EQ(Item("control")->shade, 1);
        EXPECT_FLOAT_EQ(Item("icon")->shade, 1);
        // Every case builds objects with the same names and Item returns the first match, so the
        // old control has to be gone before the next case is measured.
        engine::Destroy(control);
        Frame();
    }
}

TEST_F(UIPressLookTest, ThePressAndTheClickUseTheTrueRectNotTheShrunkOne) {
    engine::SceneObject* control = Control();
    auto* button = control->Add<engine::UIButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    const engine::UIWorldRect plain = Item("control")->world;
    // The point is 146 units left of the centre of a 300-wide control. It falls outside the drawn
    // plate only while kScale is below about 0.973 (146/150), which the EXPECT_GT below confirms.
    const Vec2 nearEdge(plain.min.x + 4, plain.center().y);  // outside the shrunk plate

    Press(nearEdge);
    ASSERT_TRUE(button->isPressed());
    EXPECT_GT(Item("control")->world.min.x, nearEdge.x) << "drawn shrunk";
    EXPECT_EQ(canvas->PointerReceiver(scene, nearEdge), control) << "still hit where it really is";
    // Releasing at the same point must still count as a click, even though the plate drawn at that
    // moment doesn't reach it.
    Release(nearEdge);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIPressLookTest, ThePainterDarkensAHeldButtonsColours) {
    engine::SceneObject* control = Control();
    control->Add<engine::UIButton>();
    engine::UIPainter painter{engine::FontLibrary::Shared()};
    engine::CanvasDrawList list;
    // Repaints the whole canvas into a cleared list and samples the first vertex, so the same spot
    // can be compared before and during the press. An empty list gives transparent black.
    auto firstColour = [&] {
        list.Clear();
        painter.Paint(scene, *canvas, list);
        return list.vertices().empty() ? engine::Color(0, 0, 0, 0) : list.vertices().front().color;
    };
    const engine::Color plain = firstColour();
    Press(Item("control")->world.center());
    const engine::Color held = firstColour();
    // Shade multiplies the colour channels. Blue and green start from different values, 1.0 and
    // 0.6, so a fixed amount subtracted from both would not pass.
    EXPECT_NEAR(held.b, plain.b * engine::UIPressLook::kShade, 1e-3f);
    EXPECT_NEAR(held.g, plain.g * engine::UIPressLook::kShade, 1e-3f);
    EXPECT_FLOAT_EQ(held.a, plain.a) << "darker, not see-through";
}

}  // namespace
