// UICanvas pointer dispatch: the topmost raycast target takes the down, inactive and non-target elements
// are skipped, the up goes to the pressed element after sliding off, pointers bubble to the nearest
// handler, Space holds the play area, and the draw list follows hierarchy order.
#include <gtest/gtest.h>

#include "ui_test_helpers.h"

namespace {

using engine::Vec2;
using uitest::PointerLog;

class UICanvasDispatch : public uitest::UIFixture {
protected:
    // A full-screen play area, a button over its lower half, a popup dimmer above both (inactive at
    // first) and a label over the button that must not steal its pointers.
    void SetUp() override {
        UIFixture::SetUp();
        playArea = uitest::Element(scene, nullptr, "playArea", {0, 0}, {1080, 1920});
        playArea->Add<engine::UIImage>()->color = engine::Color::Clear();
        playLog = playArea->Add<PointerLog>();
        playLog->log = &log;
        playArea->Add<engine::UIHoldTarget>();

        button = uitest::Element(scene, nullptr, "button", {0, -400}, {400, 200});
        button->Add<engine::UIImage>();
        clicks = 0;
        button->Add<engine::UIButton>()->onClick.AddListener([this] { ++clicks; });
        buttonLog = button->Add<PointerLog>();
        buttonLog->log = &log;
        auto* label_ = uitest::Element(scene, button, "label", {0, 0}, {400, 200});
        label = label_->Add<engine::UIText>();
        label->SetText("Play");

        dimmer = uitest::Element(scene, nullptr, "dimmer", {0, 0}, {1080, 1920});
        dimmer->Add<engine::UIImage>()->color = engine::Color(0, 0, 0, 0.4f);
        dimmer->SetActive(false);
    }

    engine::SceneObject* playArea = nullptr;
    engine::SceneObject* button = nullptr;
    engine::SceneObject* dimmer = nullptr;
    engine::UIText* label = nullptr;
    PointerLog* playLog = nullptr;
    PointerLog* buttonLog = nullptr;
    std::vector<std::string> log;
    int clicks = 0;
};

TEST_F(UICanvasDispatch, TopmostActiveRaycastTargetTakesThePointer) {
    struct Case {
        const char* what;
        Vec2 at;  // canvas units (window = reference size)
        bool dimmerActive;
        bool buttonTarget;  // the button image is a raycast target
        bool labelTarget;   // the label on the button is one (hit first, no handler: passes up)
        const char* want;   // expected log entry
    } cases[] = {
        {"button over play area", {540, 560}, false, true, false, "down button"},
        {"label passes to its button", {600, 580}, false, false, true, "down button"},
        {"outside the button", {540, 1500}, false, true, true, "down playArea"},
        {"button not a target", {540, 560}, false, false, false, "down playArea"},
        {"active dimmer blocks both", {540, 560}, true, true, true, ""},
    };
    for (const auto& c : cases) {
        log.clear();
        dimmer->SetActive(c.dimmerActive);
        button->Get<engine::UIImage>()->raycastTarget = c.buttonTarget;
        label->raycastTarget = c.labelTarget;
        NextInput();
        input.Tap(c.at);
        Frame();
        const std::string first = log.empty() ? "" : log.front();
        EXPECT_EQ(first, c.want) << c.what;
    }
}

TEST_F(UICanvasDispatch, InactiveOrDisabledElementsNeitherDrawNorTakePointers) {
    button->SetActive(false);
    NextInput();
    input.Tap({540, 560});
    Frame();
    EXPECT_EQ(log, std::vector<std::string>({"down playArea", "up playArea"}));
    EXPECT_THROW(input.CenterOf("button"), std::invalid_argument);

    button->SetActive(true);
    button->Get<engine::UIImage>()->enabled = false;  // no image drawn: nothing to hit there
    std::vector<engine::UIDrawItem> items;
    canvas->CollectDrawList(scene, items);
    for (const auto& item : items) EXPECT_NE(item.image, button->Get<engine::UIImage>());
    log.clear();
    NextInput();
    input.Tap({540, 560});
    Frame();
    EXPECT_EQ(log.front(), "down playArea");
}

TEST_F(UICanvasDispatch, PointerUpGoesToThePressedElementAfterSlidingOff) {
    NextInput();
    input.PointerDownOn("button");
    Frame();
    NextInput();
    input.PointerMove({540, 1500});  // off the button, over the play area
    Frame();
    NextInput();
    input.PointerUp({540, 1500});
    Frame();
    EXPECT_EQ(log, std::vector<std::string>({"down button", "up button"}));
    ASSERT_EQ(buttonLog->ups.size(), 1u);
    EXPECT_FLOAT_EQ(buttonLog->ups[0].canvasPosition.y, 1500);  // where it came up
    EXPECT_EQ(clicks, 0);                                       // released elsewhere: no click

    NextInput();
    input.TapOn("button");
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UICanvasDispatch, EachPointerKeepsItsOwnPressAndDestroyedTargetsGetNoUp) {
    NextInput();
    input.PointerDown({540, 1500}, 1);  // finger 1 on the play area
    input.PointerDown({540, 560}, 2);   // finger 2 on the button
    Frame();
    NextInput();
    input.PointerUp({540, 560}, 1);  // finger 1 comes up over the button
    Frame();
    EXPECT_EQ(log, std::vector<std::string>({"down playArea", "down button", "up playArea"}));
    EXPECT_EQ(canvas->PressedObject(2), button);

    engine::Destroy(button);
    Frame();
    NextInput();
    input.PointerUp({540, 560}, 2);
    Frame();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(canvas->PressedObject(2), nullptr);
}

TEST_F(UICanvasDispatch, SpaceAndGamepadAHoldThePlayArea) {
    NextInput();
    input.KeyDown(engine::Key::Space);
    Frame();
    ASSERT_EQ(playLog->downs.size(), 1u);
    EXPECT_EQ(playLog->downs[0].pointerId, engine::Input::kHoldPointerId);
    EXPECT_TRUE(engine::Input::holdActive());
    EXPECT_EQ(engine::Input::touchCount(), 0);

    // Gamepad A joining and Space letting go keep the one hold; the last key up releases it.
    NextInput();
    input.KeyDown(engine::Key::GamepadA);
    input.KeyUp(engine::Key::Space);
    Frame();
    EXPECT_EQ(playLog->downs.size(), 1u);
    EXPECT_EQ(playLog->ups.size(), 0u);
    NextInput();
    input.KeyUp(engine::Key::GamepadA);
    Frame();
    EXPECT_EQ(playLog->ups.size(), 1u);

    // Without an active hold target the keys do nothing.
    playArea->SetActive(false);
    NextInput();
    input.KeyPress(engine::Key::Space);
    Frame();
    EXPECT_EQ(playLog->downs.size(), 1u);
}

TEST_F(UICanvasDispatch, PressesInTheLetterboxHitNothing) {
    canvas->SetWindowSize(1920, 1080);  // bars left and right
    NextInput();
    input.Tap({10, 540});
    Frame();
    EXPECT_TRUE(log.empty());
    NextInput();
    input.Tap({960, 540});
    Frame();
    EXPECT_EQ(log.front(), "down playArea");
}

TEST_F(UICanvasDispatch, DrawListFollowsHierarchyOrder) {
    dimmer->SetActive(true);
    std::vector<engine::UIDrawItem> items;
    canvas->CollectDrawList(scene, items);
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item.object->name());
    EXPECT_EQ(names, std::vector<std::string>({"playArea", "button", "label", "dimmer"}));
    EXPECT_NE(items[2].text, nullptr);
    EXPECT_EQ(items[2].image, nullptr);
    // A later sibling is on top: raycasts agree with the draw order.
    EXPECT_EQ(canvas->Raycast(scene, {540, 560}), dimmer);
}

}  // namespace

namespace {

class UICanvasRoots : public uitest::UIFixture {};

TEST_F(UICanvasRoots, AKeptOverlayStaysOnTopOfTheNextScene) {
    // The loading overlay survives the load, so it is the first root; its sortOrder keeps it on top.
    auto* overlay = uitest::Element(scene, nullptr, "LoadBlock", {0, 0}, {1080, 1920});
    overlay->Add<engine::UIImage>();
    overlay->KeepAcrossLoads();
    auto* game = uitest::Element(scene, nullptr, "maintitle", {0, 0}, {1080, 1920});
    game->Add<engine::UIImage>();
    EXPECT_EQ(canvas->Raycast(scene, {540, 960}), game);  // scene order: the later root on top
    overlay->Get<engine::UIRect>()->sortOrder = 100;
    EXPECT_EQ(canvas->Raycast(scene, {540, 960}), overlay);
    std::vector<engine::UIDrawItem> items;
    canvas->CollectDrawList(scene, items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.back().object, overlay);
}

namespace {
std::vector<std::string> DrawnNames(engine::UICanvas& canvas, const engine::Scene& scene) {
    std::vector<engine::UIDrawItem> items;
    canvas.CollectDrawList(scene, items);
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item.object->name());
    return names;
}
}  // namespace

TEST_F(UICanvasRoots, RootsDrawByTheirOrderAndKeepSceneOrderWithinOne) {
    struct Root {
        const char* name;
        int order;
    };
    const Root roots[] = {{"popupB", 2}, {"hud", 0}, {"panel", 1}, {"title", 0}, {"popupA", 2}, {"back", -1}};
    for (const Root& r : roots) {
        auto* o = uitest::Element(scene, nullptr, r.name, {0, 0}, {100, 100});
        o->Add<engine::UIImage>();
        o->Get<engine::UIRect>()->sortOrder = r.order;
    }
    const std::vector<std::string> expected{"back", "hud", "title", "panel", "popupB", "popupA"};
    EXPECT_EQ(DrawnNames(*canvas, scene), expected);
    EXPECT_EQ(DrawnNames(*canvas, scene), expected) << "a second walk sorts the same";
}

// The walk skips roots without UI: every way a rect comes to be under a root still draws it.
TEST(UICanvasUiRoots, RectsMadeBeforeTheCanvasAfterTheFirstWalkOrMovedToAnotherRootAreDrawn) {
    engine::Time::Reset();
    engine::Scene scene;
    auto* early = uitest::Element(scene, nullptr, "early", {0, 0}, {100, 100});
    early->Add<engine::UIImage>();
    auto* canvas = scene.AddSystem<engine::UICanvas>();
    auto* world = scene.CreateObject("world");  // a 3D root: no UI yet
    world->CreateChild("rail")->CreateChild("wagon");
    EXPECT_EQ(DrawnNames(*canvas, scene), std::vector<std::string>({"early"}));

    // A rect made deep under the 3D root after the first walk.
    auto* wagon = world->node().child(0)->child(0);
    auto* label = uitest::Element(scene, &wagon->object(), "label", {0, 0}, {10, 10});
    label->Add<engine::UIText>()->SetText("7");
    EXPECT_EQ(DrawnNames(*canvas, scene), std::vector<std::string>({"early", "label"}));

    // A UI subtree moved under another root, then a rect destroyed and freed.
    auto* late = uitest::Element(scene, nullptr, "late", {0, 0}, {100, 100});
    late->Add<engine::UIImage>();
    late->node().SetParent(&world->node());
    EXPECT_EQ(DrawnNames(*canvas, scene), std::vector<std::string>({"early", "label", "late"}));
    scene.Destroy(label);
    scene.Frame(1.0f / 45);
    EXPECT_EQ(DrawnNames(*canvas, scene), std::vector<std::string>({"early", "late"}));
    scene.Destroy(early);
    scene.Frame(1.0f / 45);
    EXPECT_EQ(DrawnNames(*canvas, scene), std::vector<std::string>({"late"}));

    // The roots that hold UI are kept between walks: each of these moves must still be seen.
    auto* space = scene.CreateObject("space");  // another 3D root
    EXPECT_EQ(DrawnNames(*canvas, scene), std::vector<std::string>({"late"}));
    late->node().SetParent(&space->node());  // out of a root that held UI, into one that held none
    EXPECT_EQ(DrawnNames(*canvas, scene), std::vector<std::string>({"late"}));
    late->node().SetParent(nullptr);  // a root of its own
    scene.Destroy(space);
    scene.Frame(1.0f / 45);
    EXPECT_EQ(DrawnNames(*canvas, scene), std::vector<std::string>({"late"}));
    auto* again = uitest::Element(scene, world, "again", {0, 0}, {10, 10});
    again->Add<engine::UIImage>();
    EXPECT_EQ(DrawnNames(*canvas, scene), std::vector<std::string>({"again", "late"}));
}

}  // namespace

namespace {

class UIButtonClick : public uitest::UIFixture {};

TEST_F(UIButtonClick, ClickNeedsDownAndUpOnAnInteractableButton) {
    struct Case {
        const char* what;
        bool interactable;
        Vec2 down, up;
        int want;
    } cases[] = {
        {"tap", true, {540, 960}, {540, 960}, 1},
        {"slid within", true, {500, 960}, {600, 980}, 1},
        {"slid off", true, {540, 960}, {540, 200}, 0},
        {"slid on", true, {540, 200}, {540, 960}, 0},
        {"not interactable", false, {540, 960}, {540, 960}, 0},
    };
    for (const auto& c : cases) {
        engine::Scene scene2;
        scene2.AddSystem<engine::UICanvas>();
        engine::HeadlessInput in2(scene2);
        auto* b = uitest::Element(scene2, nullptr, "button", {0, 0}, {300, 100});
        b->Add<engine::UIImage>();
        auto* button = b->Add<engine::UIButton>();
        button->interactable = c.interactable;
        int clicks = 0;
        button->onClick.AddListener([&] { ++clicks; });
        engine::Input::BeginFrame();
        in2.PointerDown(c.down);
        scene2.Frame(0.02f);
        EXPECT_EQ(button->isPressed(), c.down == Vec2(540, 960) || c.down == Vec2(500, 960)) << c.what;
        engine::Input::BeginFrame();
        in2.PointerUp(c.up);
        scene2.Frame(0.02f);
        EXPECT_EQ(clicks, c.want) << c.what;
        EXPECT_FALSE(button->isPressed()) << c.what;
    }
}

TEST_F(UIButtonClick, ASpawnedPopupIsClickableAndMayDestroyItselfInTheClick) {
    int closed = 0;
    const engine::Template popup("quitPopup", [&](engine::SceneObject& root) {
        auto* r = root.Add<engine::UIRect>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->sizeDelta = {0, 0};
        root.Add<engine::UIImage>()->color = engine::Color(0, 0, 0, 0.4f);
        auto* cancel = uitest::Element(scene, &root, "cancel", {0, -200}, {300, 120});
        cancel->Add<engine::UIImage>();
        engine::SceneObject* self = &root;
        cancel->Add<engine::UIButton>()->onClick.AddListener([&closed, self] {
            ++closed;
            engine::Destroy(self);
        });
    });
    auto* hud = scene.CreateObject("hud");
    scene.Spawn(popup, &hud->node());
    NextInput();
    input.TapOn("hud/quitPopup/cancel");
    Frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(scene.Find("quitPopup"), nullptr);
    NextInput();
    EXPECT_THROW(input.TapOn("quitPopup/cancel"), std::invalid_argument);
}

}  // namespace
