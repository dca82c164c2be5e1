// The brake input through the UI: a pointer down on the play area brakes, any pointer up releases, and
// Space held on the play area brakes like a finger.
#include <gtest/gtest.h>

#include "engine/ui/headless_input.h"
#include "engine/ui/ui.h"
#include "run/InputControl.h"
#include "tests/run/stage_fixture.h"

namespace {

class BrakeInput : public runtest::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        engine::Input::Reset();
        scene.AddSystem<engine::UICanvas>();
        auto* area = scene.CreateObject("PlayArea");
        auto* rect = area->Add<engine::UIRect>();
        rect->anchorMin = engine::Vec2(0, 0);
        rect->anchorMax = engine::Vec2(1, 1);
        rect->sizeDelta = engine::Vec2(0, 0);
        area->Add<engine::UIImage>()->color = engine::Color::Clear();
        area->Add<engine::UIHoldTarget>();
        area->Add<InputControl>();
    }
    void TearDown() override {
        engine::Input::Reset();
        StageFixture::TearDown();
    }
    void Step() {
        scene.Frame(runtest::kFrame);
        engine::Input::BeginFrame();
    }
    engine::HeadlessInput input{scene};
};

TEST_F(BrakeInput, DownBrakesAndAnyUpReleasesEvenWithAnotherFingerDown) {
    engine::Input::BeginFrame();
    input.PointerDownOn("PlayArea", 0);
    Step();
    EXPECT_TRUE(stage->isBreaking);
    input.PointerDownOn("PlayArea", 1);
    Step();
    input.PointerUpOn("PlayArea", 1);
    Step();
    EXPECT_FALSE(stage->isBreaking);  // finger 0 is still down: braking is a level, not a count
    input.PointerUpOn("PlayArea", 0);
    Step();
    EXPECT_FALSE(stage->isBreaking);
}

TEST_F(BrakeInput, SpaceHeldOnThePlayAreaBrakes) {
    engine::Input::BeginFrame();
    input.KeyDown(engine::Key::Space);
    Step();
    EXPECT_TRUE(stage->isBreaking);
    input.KeyUp(engine::Key::Space);
    Step();
    EXPECT_FALSE(stage->isBreaking);
}

}  // namespace
