// Scene systems: one per type. Adding a type a second time keeps the first system, running once a frame,
// and says so in the log. A system that asks for it hears only the removals of what it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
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

template <int N>
class HoldingSystem : public engine::SceneSystem {
public:
    static constexpr bool kRemovesOnlyHeld = true;
    void Take(engine::Behaviour& b) { Hold(b); }
    void OnRemove(engine::Behaviour& b) override { heard.push_back(b.sceneObject().name()); }
    void EndRemove() override { ++batches; }
    std::vector<std::string> heard;
    int batches = 0;
};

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

template <std::size_t... N>
void HoldingSystemsHearWhatTheyHold(std::index_sequence<N...>) {
    engine::Time::Reset();
    std::vector<std::string> trace;
    engine::Scene scene;
    scene.AddSystem<CountingSystem>("plain", trace);
    std::tuple<HoldingSystem<N>*...> systems;
    ((std::get<N>(systems) = scene.AddSystem<HoldingSystem<N>>()), ...);  // in order: the bits go first come
    engine::SceneObject* a = scene.CreateObject("a");
    engine::SceneObject* b = scene.CreateObject("b");
    engine::SceneObject* c = scene.CreateObject("c");
    auto* ba = a->Add<engine::Behaviour>();
    auto* bb = b->Add<engine::Behaviour>();
    c->Add<engine::Behaviour>();
    (std::get<N>(systems)->Take(*ba), ...);
    std::get<0>(systems)->Take(*bb);
    scene.Frame(1.0f / 45);
    for (auto* o : {a, b, c}) scene.Destroy(o);
    scene.Frame(1.0f / 45);

    // Eight systems have a bit of their own; one more has none left and so hears every removal.
    using Heard = std::vector<std::string>;
    const Heard expected[] = {{"a", "b"}, {"a"}, {"a"}, {"a"}, {"a"}, {"a"}, {"a"}, {"a"}, {"a", "b", "c"}};
    auto check = [&](const auto* system, std::size_t n) {
        EXPECT_EQ(system->heard, expected[n]) << "system " << n;
        EXPECT_EQ(system->batches, 1) << "system " << n;
    };
    (check(std::get<N>(systems), N), ...);
    // a system that did not ask hears every removal
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "plain remove"), 3);
}

TEST(SceneSystems, ASystemThatAsksHearsOnlyTheRemovalsOfWhatItHolds) {
    HoldingSystemsHearWhatTheyHold(std::make_index_sequence<9>());
}

}  // namespace
