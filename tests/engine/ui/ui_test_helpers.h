// Shared fixture pieces for the UI tests: a scene with a canvas and a helper that adds a UI element.
#pragma once
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace uitest {

// Adds a child (or a root when parent is null) with a UIRect placed at an anchored position and size.
inline engine::SceneObject* Element(engine::Scene& scene, engine::SceneObject* parent,
                                    const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
    engine::SceneObject* o = parent ? parent->CreateChild(name) : scene.CreateObject(name);
    auto* r = o->Add<engine::UIRect>();
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
}

// A behaviour that records the pointer hooks it receives.
struct PointerLog : engine::Behaviour {
    std::vector<std::string>* log = nullptr;
    std::vector<engine::PointerEvent> downs, ups;
    void OnPointerDown(const engine::PointerEvent& e) override {
        downs.push_back(e);
        if (log) log->push_back("down " + sceneObject().name());
    }
    void OnPointerUp(const engine::PointerEvent& e) override {
        ups.push_back(e);
        if (log) log->push_back("up " + sceneObject().name());
    }
};

class UIFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        canvas = scene.AddSystem<engine::UICanvas>();
    }
    void TearDown() override { engine::Input::Reset(); }
    // One frame: this frame's input has been fed already.
    void Frame(float dt = 1.0f / 45) { scene.Frame(dt); }
    // Starts a frame's input: the previous frame's transitions are dropped.
    void NextInput() { engine::Input::BeginFrame(); }

    engine::Scene scene;
    engine::UICanvas* canvas = nullptr;
    engine::HeadlessInput input{scene};
};

}  // namespace uitest
