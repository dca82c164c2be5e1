// The widgets: the toggle button's sprite table (on only at exactly 1), OnClick before the released
// sprite and even after sliding off, the event forwarder, and the label lookup of the font handle.
#include "data/DataControl.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/headless_input.h"
#include "engine/ui/ui.h"
#include "gtest/gtest.h"
#include "ui/widgets/ButtonEventExtension.h"
#include "ui/widgets/ButtonExtension.h"
#include "ui/widgets/UI_customFontHandle.h"

namespace {

// Runs the widgets inside a scene with a canvas at a fixed step of 1/45 s. The tests build their
// objects, then either call the pointer handlers directly or send pointer events through
// HeadlessInput, which take effect in the next Frame(). Settings and input are static, so the
// fixture resets them before and after each test.
constexpr float kFrame = 1.0f / 45.0f;

class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        DataControl::ResetSavedValues();
        scene.AddSystem<engine::UICanvas>();
    }
    void TearDown() override {
        engine::Input::Reset();
        DataControl::ResetSavedValues();
    }
    ButtonExtension* MakeToggle(ButtonExtension::DATA_TYPE type) {
        auto* o = scene.CreateObject("Toggle");
        auto* rect = o->Add<engine::UIRect>();
        rect->sizeDelta = {200, 200};
        auto* image = o->Add<engine::UIImage>();
        auto* b = o->Add<ButtonExtension>();
        b->enabled_pressed = "on-down";
        b->enabled_released = "on-up";
        b->disabled_pressed = "off-down";
        b->disabled_released = "off-up";
        b->target = image;
        b->type = type;
        return b;
    }
    // Input starts its new frame only after the scene has run, so the scene still sees the events
    // sent since the last call.
    void Frame() {
        scene.Frame(kFrame);
        engine::Input::BeginFrame();
    }
    engine::Scene scene;
    // Built from scene, so it must stay declared after it: members are constructed in declaration
    // order.
    engine::HeadlessInput input{scene};
};

TEST_F(Widgets, ToggleSpritesFollowTheSettingAndTheFinger) {
    struct Case {
        ButtonExtension::DATA_TYPE type;
        int volume, vibe;
        const char* released;
        const char* pressed;
    };
    using T = ButtonExtension::DATA_TYPE;
    // Several rows give the other setting the opposite state, so a button reading the wrong one is
    // caught: VOLUME with volume 0 and vibe 1 must show off-up. Type 5 matches neither setting and
    // stays off although both are 1.
    const Case cases[] = {
        {T::VOLUME, 1, 0, "on-up", "on-down"},
        {T::VOLUME, 0, 1, "off-up", "off-down"},
        {T::VOLUME, 2, 1, "off-up", "off-down"},
        {T::VOLUME, -1, 1, "off-up", "off-down"},
        {T::VIBE, 0, 1, "on-up", "on-down"},
        {T::VIBE, 1, 2, "off-up", "off-down"},
        {static_cast<T>(5), 1, 1, "off-up", "off-down"},
    };
    for (const Case& c : cases) {
        DataControl::PREFS_VOLUME = c.volume;
        DataControl::PREFS_VIBE = c.vibe;
        ButtonExtension* b = MakeToggle(c.type);
        Frame();
        EXPECT_EQ(b->target->sprite, c.released) << "volume " << c.volume << " vibe " << c.vibe;
        b->OnPointerDown({});
        EXPECT_EQ(b->target->sprite, c.pressed);
        b->OnPointerUp({});
        EXPECT_EQ(b->target->sprite, c.released) << "no listeners: the unchanged state";
        // The extra frame lets the removal finish before the next row creates another object named
        // Toggle.
        engine::Destroy(&b->sceneObject());
        Frame();
    }
}

TEST_F(Widgets, ReleaseFiresOnClickFirstEvenAfterSlidingOff) {
    DataControl::PREFS_VOLUME = 1;
    ButtonExtension* b = MakeToggle(ButtonExtension::DATA_TYPE::VOLUME);
    int clicks = 0;
    b->OnClick.AddListener([&] {
        ++clicks;
        EXPECT_EQ(b->target->sprite, "on-down") << "listeners run before the sprite changes";
        // Turns the volume from 1 to 0 during the click. Had the sprite been chosen before the
        // listeners ran, the last check would find on-up instead of off-up.
        DataControl::PREFS_VOLUME = DataControl::PREFS_VOLUME <= 0 ? 1 : 0;
    });
    Frame();
    input.PointerDownOn("Toggle");
    Frame();
    EXPECT_EQ(b->target->sprite, "on-down");
    input.PointerMove({900, 1800});
    input.PointerUp({900, 1800});  // far off the button
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->target->sprite, "off-up") << "the released sprite shows the new state";
}

TEST_F(Widgets, EventForwarderFiresDownAndUp) {
    auto* o = scene.CreateObject("Buy");
    o->Add<engine::UIRect>()->sizeDelta = {200, 200};
    o->Add<engine::UIImage>();
    auto* fwd = o->Add<ButtonEventExtension>();
    std::vector<std::string> seen;
    fwd->onPointerDown.AddListener([&] { seen.push_back("down"); });
    fwd->onPointerUp.AddListener([&] { seen.push_back("up"); });
    Frame();
    input.PointerDownOn("Buy");
    Frame();
    input.PointerUpOn("Buy");
    Frame();
    // Comparing the whole list checks the order and also that each event fired exactly once.
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
    // Without listeners nothing breaks.
    auto* bare = scene.CreateObject("Bare")->Add<ButtonEventExtension>();
    bare->OnPointerDown({});
    bare->OnPointerUp({});
}

TEST_F(Widgets, FontHandleKeepsItsLabelAndFindsANewOneOnlyAfterItWasDestroyed) {
    auto* o = scene.CreateObject("Coins");
    auto* first = o->Add<engine::UIText>();
    auto* handle = o->Add<UI_customFontHandle>();
    // label() only reports what an earlier SetText found and does not search by itself, so it is
    // null here though the object has a UIText.
    EXPECT_EQ(handle->label(), nullptr) << "looked up on first use";
    handle->SetText("12");
    EXPECT_EQ(first->text(), "12");
    EXPECT_EQ(handle->label(), first);
    handle->SetText("13");
    EXPECT_EQ(handle->label(), first);
    EXPECT_EQ(first->text(), "13");

    // The frame between removing the old label and adding the new one completes the destruction,
    // so the label the handle kept is gone and the next SetText has to search again.
    engine::Destroy(first);
    Frame();
    auto* second = o->Add<engine::UIText>();
    handle->SetText("14");
    EXPECT_EQ(handle->label(), second);
    EXPECT_EQ(second->text(), "14");

    // No label at all: nothing to write, nothing breaks.
    auto* lonely = scene.CreateObject("Lonely")->Add<UI_customFontHandle>();
    lonely->SetText("x");
    EXPECT_EQ(lonely->label(), nullptr);
}

}  // namespace
