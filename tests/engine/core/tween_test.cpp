// Tweens and easing curves: end points, a few reference values, delays, unscaled time, completion and
// dying with the target.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/core.h"

namespace {

using engine::Ease;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_FLOAT_EQ(engine::EvaluateEase(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_FLOAT_EQ(engine::EvaluateEase(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    }
}

TEST(Easing, ReferenceValues) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},   {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},     {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(engine::EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
    }
}

class Tweens : public ::testing::Test {
protected:
    void SetUp() override { engine::Time::Reset(); }
};

TEST_F(Tweens, FromValueIsReadWhenTheDelayEnds) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("o");
    float value = 0;
    bool done = false;
    engine::TweenTo<float>(
        obj, [&] { return value; }, [&](const float& v) { value = v; }, 10.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnComplete([&] { done = true; });
    scene.Frame(0.25f);
    value = 5;  // changed during the delay: the tween starts from here
    scene.Frame(0.25f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    scene.Frame(0.25f);
    EXPECT_NEAR(value, 7.5f, 1e-4f);
    EXPECT_FALSE(done);
    scene.Frame(0.25f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_TRUE(done);
}

TEST_F(Tweens, UnscaledTweensRunAtTimeScaleZeroAndScaledOnesWait) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("o");
    float scaled = 0, unscaled = 0;
    engine::TweenTo<float>(
        obj, [&] { return scaled; }, [&](const float& v) { scaled = v; }, 1.0f, 0.3f);
    engine::TweenTo<float>(
        obj, [&] { return unscaled; }, [&](const float& v) { unscaled = v; }, 1.0f, 0.3f)
        .SetUnscaled();
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 20; ++i) scene.Frame(1.0f / 45);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
}

TEST_F(Tweens, ATweenDiesWithItsTarget) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("o");
    float value = 0;
    bool done = false;
    auto t = engine::TweenTo<float>(
                 obj, [&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 1.0f)
                 .OnComplete([&] { done = true; });
    scene.Frame(0.1f);
    const float mid = value;
    engine::Destroy(obj);
    scene.Frame(0.1f);
    EXPECT_FALSE(t.active());
    for (int i = 0; i < 20; ++i) scene.Frame(0.1f);
    EXPECT_FALSE(done);
    EXPECT_LT(value, 1.0f);
    EXPECT_GT(value, mid - 1e-6f);
}

TEST_F(Tweens, KillWithCompleteJumpsToTheEnd) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("o");
    engine::Vec2 pos(0, 0);
    int completions = 0;
    auto t = engine::TweenTo<engine::Vec2>(
                 obj, [&] { return pos; }, [&](const engine::Vec2& v) { pos = v; }, engine::Vec2(3, 4), 1.0f)
                 .OnComplete([&] { ++completions; });
    t.Kill(true);
    EXPECT_EQ(pos, engine::Vec2(3, 4));
    EXPECT_EQ(completions, 1);
    t.Kill(true);
    EXPECT_EQ(completions, 1);
}

// The kinds of capture the game's tweens hold (a reference to the object, a weak and a shared hold on a
// material, a completion handed on as a std::function): each is called as written, once a slot has been
// used before, and is let go when its tween ends or is killed.
TEST_F(Tweens, CapturesAreCalledInReusedSlotsAndLetGoWhenTheTweenEnds) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("o");
    const engine::Ref<engine::SceneObject> ref(obj);
    auto held = std::make_shared<engine::Color>(0, 0, 0, 0);
    const std::weak_ptr<engine::Color> weak = held;
    enum class End { Completes, Killed, KilledToTheEnd };
    struct Case {
        const char* name;
        End end;
        bool viaStdFunction;
    } cases[] = {
        {"runs to the end", End::Completes, false},
        {"completion handed on as a std::function", End::Completes, true},
        {"killed", End::Killed, false},
        {"killed to the end", End::KilledToTheEnd, true},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
            *held = engine::Color(0, 0, 0, 0);
            const engine::Color to(1, 0.5f, 0.25f, static_cast<float>(round));
            int completions = 0;
            engine::Ref<engine::SceneObject> seenBy;
            auto done = [ref, held, &completions, &seenBy] {
                seenBy = ref;
                ++completions;
                held->r = -1;  // the completion's own hold on the material
            };
            auto t = engine::TweenTo<engine::Color>(
                obj, [weak] { return weak.lock() ? *weak.lock() : engine::Color::Clear(); },
                [weak, ref](const engine::Color& v) {
                    if (auto m = weak.lock(); m && ref) *m = v;
                },
                to, 0.2f);
            if (c.viaStdFunction)
                t.OnComplete(std::function<void()>(done));
            else
                t.OnComplete(done);
            EXPECT_EQ(held.use_count(), 3);  // here, in done and in the tween
            switch (c.end) {
                case End::Completes:
                    scene.Frame(0.1f);
                    EXPECT_GT(held->g, 0.0f);
                    EXPECT_LT(held->g, 0.5f);
                    scene.Frame(0.1f);
                    break;
                case End::Killed:
                    scene.Frame(0.1f);
                    t.Kill();
                    scene.Frame(0.1f);
                    break;
                case End::KilledToTheEnd:
                    t.Kill(true);
                    break;
            }
            EXPECT_FALSE(t.active());
            EXPECT_EQ(scene.tweens().activeCount(), 0u);
            EXPECT_EQ(held.use_count(), 2);  // the tween let go of its copy
            if (c.end == End::Killed) {
                EXPECT_EQ(completions, 0);
                EXPECT_LT(held->g, 0.5f);
            } else {
                EXPECT_EQ(completions, 1);
                EXPECT_EQ(seenBy.get(), obj);
                EXPECT_EQ(*held, engine::Color(-1, 0.5f, 0.25f, to.a));
            }
        }
    }
}

// A getter that starts more tweens while it runs: the slots grow under it, and it must still finish
// with its own captures intact.
TEST_F(Tweens, ACallbackThatStartsTweensKeepsItsOwnCaptures) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("o");
    std::vector<float> values(40, 0.0f);
    int started = 0;
    float& first = values[0];
    const float base = 2.0f;
    engine::TweenTo<float>(
        obj,
        [&, obj, base] {
            for (int i = 1; i < 40; ++i) {
                float* v = &values[static_cast<std::size_t>(i)];
                engine::TweenTo<float>(
                    obj, [v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, 0.1f);
            }
            ++started;
            return base;
        },
        [&first](const float& v) { first = v; }, 4.0f, 0.2f)
        .SetEase(Ease::Linear);
    scene.Frame(0.1f);
    EXPECT_EQ(started, 1);
    EXPECT_FLOAT_EQ(first, 3.0f);
    scene.Frame(0.1f);
    scene.Frame(0.1f);
    EXPECT_FLOAT_EQ(first, 4.0f);
    for (int i = 1; i < 40; ++i) EXPECT_FLOAT_EQ(values[static_cast<std::size_t>(i)], 1.0f) << i;
    EXPECT_EQ(scene.tweens().activeCount(), 0u);
}

// A tween ended from inside its own getter or setter (in a frame that would also have ended it) gives its
// slot back once: two tweens started after it each get a slot of their own and both run to their ends.
TEST_F(Tweens, ATweenEndedFromItsOwnCallbackFreesItsSlotOnce) {
    enum class From { Getter, SetterWhileKilledToTheEnd };
    for (From from : {From::Getter, From::SetterWhileKilledToTheEnd}) {
        SCOPED_TRACE(static_cast<int>(from));
        engine::Scene scene;
        auto* obj = scene.CreateObject("o");
        engine::Tween self;
        float value = 0;
        int completions = 0;
        self = engine::TweenTo<float>(
                   obj,
                   [&] {
                       if (from == From::Getter) self.Kill();
                       return value;
                   },
                   [&](const float& v) {
                       value = v;
                       if (from == From::SetterWhileKilledToTheEnd) self.Kill();
                   },
                   1.0f, 0.05f)  // ends within the first frame
                   .OnComplete([&] { ++completions; });
        if (from == From::Getter)
            scene.Frame(0.1f);
        else
            self.Kill(true);
        EXPECT_FALSE(self.active());
        EXPECT_EQ(completions, 0);
        float a = 0, b = 0;
        auto ta = engine::TweenTo<float>(
            obj, [&] { return a; }, [&](const float& v) { a = v; }, 2.0f, 0.2f);
        auto tb = engine::TweenTo<float>(
            obj, [&] { return b; }, [&](const float& v) { b = v; }, 3.0f, 0.2f);
        EXPECT_EQ(scene.tweens().activeCount(), 2u);
        scene.Frame(0.1f);
        EXPECT_TRUE(ta.active() && tb.active()) << "the new tweens do not take the killed one's end";
        scene.Frame(0.1f);
        EXPECT_FLOAT_EQ(a, 2.0f);
        EXPECT_FLOAT_EQ(b, 3.0f);
        EXPECT_FALSE(ta.active() || tb.active());
    }
}

TEST(InplaceFunction, EmptyStdFunctionsAndNullPointersStayEmptyAndMovesCarryTheCallable) {
    using Fn = engine::InplaceFunction<int(int), 32>;
    EXPECT_FALSE(static_cast<bool>(Fn(std::function<int(int)>())));
    EXPECT_FALSE(static_cast<bool>(Fn(static_cast<int (*)(int)>(nullptr))));
    auto counted = std::make_shared<int>(5);
    Fn a = [counted](int x) { return *counted + x; };
    Fn b = std::move(a);
    EXPECT_FALSE(static_cast<bool>(a));
    EXPECT_EQ(b(2), 7);
    EXPECT_EQ(counted.use_count(), 2);
    b = nullptr;
    EXPECT_EQ(counted.use_count(), 1);
    Fn c = std::function<int(int)>([](int x) { return x * 3; });
    EXPECT_EQ(c(4), 12);
}

TEST(Gradient, BlendsBetweenKeysAndHoldsTheEnds) {
    engine::Gradient g({{engine::Color(1, 0, 0), 0.0f}, {engine::Color(0, 0, 1), 1.0f}},
                       {{1.0f, 0.0f}, {0.0f, 1.0f}});
    const engine::Color mid = g.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    EXPECT_EQ(g.Evaluate(-1.0f), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(2.0f), engine::Color(0, 0, 1, 0));
}

TEST(Event, CallsEveryListenerInOrder) {
    engine::Event<int> e;
    std::vector<int> seen;
    e.AddListener([&](int v) { seen.push_back(v); });
    e.AddListener([&](int v) { seen.push_back(v * 10); });
    e.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 20}));
    e.RemoveAllListeners();
    e.Invoke(3);
    EXPECT_EQ(seen.size(), 2u);
}

// A listener may change the list it runs from: clear it, or add so many that the list moves. Its captures
// must live until it returns, and listeners added during a call wait for the next one.
TEST(Event, AListenerThatChangesTheListFinishesWithItsCaptures) {
    struct Case {
        const char* name;
        bool clear;
        int adds;
        std::size_t secondCallSeen;  // the first listener again, if kept, and those it added
    };
    for (const Case& c :
         {Case{"clears", true, 0, 0}, Case{"adds many", false, 100, 101}, Case{"both", true, 100, 100}}) {
        SCOPED_TRACE(c.name);
        engine::Event<int> e;
        std::vector<int> seen;
        const std::vector<int> payload(64, 7);  // a capture too large to sit inside the callable
        e.AddListener([&, payload](int v) {
            if (c.clear) e.RemoveAllListeners();
            for (int i = 0; i < c.adds; ++i) e.AddListener([&](int w) { seen.push_back(-w); });
            seen.push_back(v + payload[0] + payload[63]);
        });
        e.AddListener(nullptr);  // an empty listener is kept in the count and skipped
        e.Invoke(1);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), 15);
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_EQ(e.listenerCount(), static_cast<std::size_t>(c.adds + (c.clear ? 0 : 2)));
        seen.clear();
        e.Invoke(2);
        EXPECT_EQ(seen.size(), c.secondCallSeen);
    }
}

}  // namespace
