// Input in the frame order: what the loop feeds after BeginFrame reaches the pointer hooks in step 4 and
// Update in step 6 of the next Scene::Frame, once; the next BeginFrame drops it.
#include <gtest/gtest.h>

#include "../ui/ui_test_helpers.h"

namespace {

struct BackWatcher : uitest::PointerLog {
    std::vector<std::string> order;
    int backs = 0;
    void OnPointerDown(const engine::PointerEvent& e) override {
        PointerLog::OnPointerDown(e);
        order.push_back("pointer");
    }
    void Update() override {
        order.push_back("update");
        if (engine::Input::backKeyReleased()) ++backs;
    }
};

class UIInputFrameOrder : public uitest::UIFixture {};

TEST_F(UIInputFrameOrder, FedInputIsDispatchedBeforeUpdateAndLastsOneFrame) {
    auto* area = uitest::Element(scene, nullptr, "area", {0, 0}, {1080, 1920});
    area->Add<engine::UIImage>();
    auto* w = area->Add<BackWatcher>();
    Frame();  // Start
    w->order.clear();

    NextInput();
    input.PointerDown({540, 960});
    input.Back();
    Frame();
    EXPECT_EQ(w->order, std::vector<std::string>({"pointer", "update"}));
    EXPECT_EQ(w->backs, 1);

    NextInput();
    Frame();
    EXPECT_EQ(w->backs, 1);                     // released once, seen once
    EXPECT_EQ(w->downs.size(), 1u);             // not dispatched again
    EXPECT_EQ(engine::Input::touchCount(), 1);  // still held
}

}  // namespace
