// HeadlessInput: presses on named elements (by name or path) land on their centre through the canvas
// mapping and reach the element through Scene::Frame; unknown or inactive names are errors; a covered
// element's press goes to what covers it, as a real finger's would.
#include <gtest/gtest.h>

#include "../ui/ui_test_helpers.h"

namespace {

class UIHeadlessInput : public uitest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        canvas->SetWindowSize(540, 960);
        auto* popup = uitest::Element(scene, nullptr, "retryPopup", {0, 0}, {1080, 1920});
        auto* frame = uitest::Element(scene, popup, "gaugeFrame", {0, 404}, {600, 400});
        auto* watch = uitest::Element(scene, frame, "watch", {0, -100}, {300, 100});
        watch->Add<engine::UIImage>();
        watch->Add<engine::UIButton>()->onClick.AddListener([this] { ++watched; });
        auto* other = uitest::Element(scene, nullptr, "other", {0, 0}, {10, 10});
        auto* watch2 = uitest::Element(scene, other, "watch", {0, 0}, {10, 10});
        (void)watch2;
    }
    int watched = 0;
};

TEST_F(UIHeadlessInput, TapsANamedElementThroughTheFrame) {
    NextInput();
    const engine::Vec2 at = input.TapOn("retryPopup/gaugeFrame/watch");
    EXPECT_FLOAT_EQ(at.x, 270);  // canvas 540 at half scale
    EXPECT_FLOAT_EQ(at.y, (960 + 404 - 100) / 2.0f);
    Frame();
    EXPECT_EQ(watched, 1);

    // By plain name the first active match in hierarchy order is used.
    NextInput();
    EXPECT_EQ(input.CenterOf("watch"), at);
    input.TapOn("watch");
    Frame();
    EXPECT_EQ(watched, 2);
}

TEST_F(UIHeadlessInput, UnknownOrInactiveElementsAreErrors) {
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"nothing", "no UI element named \"nothing\""},
        {"retryPopup/missing", "no UI element named \"retryPopup/missing\""},
        {"", "no UI element named \"\""},
        {"retryPopup/gaugeFrame", nullptr},  // found (no error)
    };
    for (const auto& c : cases) {
        if (!c.message) {
            EXPECT_NO_THROW(input.CenterOf(c.name));
            continue;
        }
        try {
            input.PointerDownOn(c.name);
            ADD_FAILURE() << c.name;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    scene.Find("gaugeFrame")->SetActive(false);
    try {
        input.TapOn("retryPopup/gaugeFrame/watch");
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "UI element \"retryPopup/gaugeFrame/watch\" is inactive");
    }
    EXPECT_EQ(engine::Input::touchCount(), 0);  // nothing fed on error
}

// The polling form answers false where the throwing one errs, and the same centre where it finds one.
TEST_F(UIHeadlessInput, TryCenterOfAnswersWithoutThrowing) {
    scene.Find("other")->CreateChild("plain");  // an object that is not a UI element
    scene.Find("gaugeFrame")->SetActive(false);
    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"nothing", false},     {"", false},
        {"other/plain", false}, {"retryPopup/gaugeFrame/watch", false},  // inactive
        {"watch", true},                                                 // the active one under "other"
        {"retryPopup", true},
    };
    for (const auto& c : cases) {
        engine::Vec2 at{-1, -1};
        EXPECT_EQ(input.TryCenterOf(c.name, at), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(at, input.CenterOf(c.name)) << c.name;
        }
    }
    EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST_F(UIHeadlessInput, ACoveredElementsPressGoesToTheCover) {
    auto* dimmer = uitest::Element(scene, nullptr, "dimmer", {0, 0}, {1080, 1920});
    auto* dimLog = dimmer->Add<uitest::PointerLog>();
    dimmer->Add<engine::UIImage>()->color = engine::Color(0, 0, 0, 0.4f);
    NextInput();
    input.TapOn("retryPopup/gaugeFrame/watch");
    Frame();
    EXPECT_EQ(watched, 0);
    EXPECT_EQ(dimLog->downs.size(), 1u);

    NextInput();
    input.Back();
    EXPECT_TRUE(engine::Input::backKeyReleased());
}

}  // namespace
