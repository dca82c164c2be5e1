// engine::Input: BeginFrame drops last frame's transitions and keeps what is held; touches in press order
// with the mouse as touch 0; the back key on release (Escape, gamepad B, phone back); Space and gamepad A
// as the hold; lost events from a backend (a second down, an up with no down) kept consistent.
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace {

using engine::Input;
using engine::Key;
using engine::Vec2;

class UIInputState : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(UIInputState, TransitionsLastOneFrameAndHeldStateCarriesOver) {
    Input::BeginFrame();
    Input::FeedPointerDown(0, {10, 20});
    Input::FeedKeyDown(Key::Space);
    EXPECT_TRUE(Input::anyPointerDown());
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_EQ(Input::events().size(), 2u);

    Input::BeginFrame();
    EXPECT_FALSE(Input::anyPointerDown());
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::events().empty());
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::holdActive());
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(10, 20));

    Input::FeedPointerMove(0, {110, 20});  // dragging the shop preview
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(110, 20));
    Input::FeedPointerUp(0, {110, 20});
    Input::FeedKeyUp(Key::Space);
    EXPECT_TRUE(Input::anyPointerUp());
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::holdActive());
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(UIInputState, TouchesKeepPressOrderAndHoverIsNoTouch) {
    Input::BeginFrame();
    Input::FeedPointerMove(0, {5, 5});  // mouse hover, no button
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::events().empty());
    Input::FeedPointerDown(3, {1, 1});
    Input::FeedPointerDown(0, {2, 2});
    Input::FeedPointerDown(4, {3, 3});
    Input::FeedPointerUp(3, {1, 1});
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).id, 0);
    EXPECT_EQ(Input::GetTouch(1).id, 4);
}

TEST_F(UIInputState, BackKeyIsAReleaseOfAnyBackButton) {
    for (Key k : {Key::Escape, Key::GamepadB, Key::Back}) {
        Input::BeginFrame();
        Input::FeedKeyDown(k);
        EXPECT_FALSE(Input::backKeyReleased()) << static_cast<int>(k);
        Input::BeginFrame();
        Input::FeedKeyUp(k);
        EXPECT_TRUE(Input::backKeyReleased()) << static_cast<int>(k);
        Input::BeginFrame();
        EXPECT_FALSE(Input::backKeyReleased());
    }
    Input::BeginFrame();
    Input::FeedKeyUp(Key::Escape);  // released without a press (pressed before the window had focus)
    EXPECT_FALSE(Input::backKeyReleased());
    Input::FeedKeyDown(Key::GamepadA);
    EXPECT_TRUE(Input::holdActive());
}

// An overlay's handler sees the release first, once per frame; when it takes the key nobody else reads it.
TEST_F(UIInputState, TheBackKeyHandlerIsAskedOnceAFrameAndATakenKeyReadsAsNotReleased) {
    for (const bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "handler takes the key" : "handler leaves it");
        int asked = 0;
        Input::SetBackKeyHandler([&] {
            ++asked;
            return takes;
        });
        Input::BeginFrame();
        EXPECT_FALSE(Input::backKeyReleased());
        EXPECT_EQ(asked, 0) << "asked only about a real release";
        Input::FeedKeyDown(Key::Escape);
        Input::BeginFrame();
        Input::FeedKeyUp(Key::Escape);
        EXPECT_EQ(Input::backKeyReleased(), !takes);
        EXPECT_EQ(Input::backKeyReleased(), !takes) << "the second reader sees the same";
        EXPECT_EQ(asked, 1);
        Input::BeginFrame();
        Input::FeedKeyDown(Key::Escape);
        Input::BeginFrame();
        Input::FeedKeyUp(Key::Escape);
        (void)Input::backKeyReleased();
        EXPECT_EQ(asked, 2) << "every frame's release is asked about afresh";
    }
    Input::SetBackKeyHandler(nullptr);
    Input::BeginFrame();
    Input::FeedKeyDown(Key::Escape);
    Input::BeginFrame();
    Input::FeedKeyUp(Key::Escape);
    EXPECT_TRUE(Input::backKeyReleased());
}

TEST_F(UIInputState, LostEventsStayConsistent) {
    Input::BeginFrame();
    Input::FeedPointerUp(0, {1, 1});  // no down: ignored
    EXPECT_TRUE(Input::events().empty());
    Input::FeedPointerDown(0, {1, 1});
    Input::FeedPointerDown(0, {9, 9});  // a second down without its up: the first one is closed
    ASSERT_EQ(Input::events().size(), 3u);
    EXPECT_EQ(Input::events()[1].type, engine::InputEvent::Type::PointerUp);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(9, 9));

    Input::BeginFrame();
    Input::FeedKeyDown(Key::Enter);
    Input::BeginFrame();
    Input::FeedKeyDown(Key::Enter);  // still held: a repeat, not a new press
    EXPECT_FALSE(Input::GetKeyDown(Key::Enter));
    EXPECT_TRUE(Input::events().back().repeat);

    Input::FeedPointerDown(Input::kHoldPointerId, {0, 0});  // the canvas's own id, and nonsense ids
    Input::FeedPointerDown(-1, {0, 0});
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(1).id, -1);  // out of range reads "no touch"
    Input::FeedPointerDown(5, {0, 0});
    Input::ReleaseAll();  // focus lost: everything comes up
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(Key::Enter));
    EXPECT_TRUE(Input::GetKeyUp(Key::Enter));
}

}  // namespace
