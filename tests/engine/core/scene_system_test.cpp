// Scene systems: one per type. Adding a type a second time keeps the first system, running once a frame,
// and says so in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace {

class CountingSystem : public engine::SceneSystem {
public:
    explicit CountingSystem(std::string name, std::vector<std::string>& trace)
        : name_(std::move(name)), trace_(trace) {}
    ~CountingSystem() override { trace_.push_back(name_ + " freed"); }
    void Physics(engine::Scene&) override { trace_.push_back(name_ + " physics"); }
    void Render(engine::Scene&) override { trace_.push_back(name_ + " render"); }
    void OnRemove(engine::Behaviour&) override { trace_.push_back(name_ + " remove"); }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::vector<std::string>& trace_;
};

class OtherSystem : public engine::SceneSystem {};

TEST(SceneSystems, ASecondAddOfOneTypeKeepsTheFirstAndRunsItOnceAFrame) {
    engine::Time::Reset();
    std::vector<std::string> trace;
    engine::Log::Capture log;
    {
        engine::Scene scene;
        auto* first = scene.AddSystem<CountingSystem>("first", trace);
        auto* other = scene.AddSystem<OtherSystem>();
        auto* again = scene.AddSystem<CountingSystem>("second", trace);
        EXPECT_EQ(again, first);
        EXPECT_EQ(again->name(), "first");
        EXPECT_EQ(scene.GetSystem<CountingSystem>(), first);
        EXPECT_EQ(scene.GetSystem<OtherSystem>(), other);
        const auto& lines = log.Lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("CountingSystem added twice; the first one is kept") != std::string::npos;
        }));

        auto* object = scene.CreateObject("probe");
        object->Add<engine::Behaviour>();
        scene.Frame(1.0f / 45);
        scene.Destroy(object);
        scene.Frame(1.0f / 45);
        // The second system was never made: nothing freed, and each step reaches the first alone.
        const std::vector<std::string> frames = {"first physics", "first render", "first physics",
                                                 "first render", "first remove"};
        EXPECT_EQ(trace, frames);
    }
    EXPECT_EQ(trace.back(), "first freed");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "first freed"), 1);
}

}  // namespace
