// Routines: when each kind of wait resumes, what time scale 0 does, and that a routine ends for good with
// its object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"

namespace {

// Runs coroutines on behaviours through whole scene frames and checks at which step each kind of
// wait resumes. Each test builds its own scene, starts a routine, which runs at once up to its
// first wait, then calls Frame with fixed steps and reads Waiter's counters or the order of
// entries in this log. The log and the engine clock outlive a test, so the fixture resets both
// first.
std::vector<std::string> g_log;

class Phases : public engine::Behaviour {
public:
    engine::WaitEndOfFrame wfe;
    void Update() override { g_log.push_back("Update"); }
    engine::Routine EndOfFrame() {
        g_log.push_back("routine start");
        co_await wfe;
        g_log.push_back("end of frame");
        co_await wfe;
        g_log.push_back("end of frame 2");
    }
    void OnDestroy() override { g_log.push_back("OnDestroy"); }
};

class Waiter : public engine::Behaviour {
public:
    int scaledDone = 0, realtimeDone = 0, frames = 0;
    bool flag = false, untilDone = false;
    engine::Routine Scaled(float s) {
        co_await engine::WaitSeconds{s};
        ++scaledDone;
    }
    engine::Routine Realtime(float s) {
        co_await engine::WaitSecondsRealtime{s};
        ++realtimeDone;
    }
    engine::Routine Counter() {
        while (true) {
            ++frames;
            co_await engine::NextFrame{};
        }
    }
    engine::Routine Until() {
        // The condition captures this, so it reads the flag as it is when tested, not as it was
        // when the routine began.
        co_await engine::WaitUntil{[this] { return flag; }};
        untilDone = true;
    }
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        g_log.clear();
    }
};

TEST_F(Routines, EndOfFrameRunsAfterUpdateAndBeforeDestruction) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("a");
    auto* p = obj->Add<Phases>();
    scene.Frame(0.02f);  // Start
    // Drops what the first frame logged, so the expected list covers only the routine and the
    // frame that destroys the object.
    g_log.clear();
    p->StartRoutine(p->EndOfFrame());
    // Destruction is deferred: the object still gets its Update and its end of frame in the next
    // Frame call, and OnDestroy comes last.
    engine::Destroy(obj);
    scene.Frame(0.02f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"routine start", "Update", "end of frame", "OnDestroy"}))
        << "the second end-of-frame wait never resumes: the object is gone";
}

TEST_F(Routines, ScaledWaitsFreezeAtTimeScaleZeroWhileRealtimeWaitsGoOn) {
    engine::Scene scene;
    auto* w = scene.CreateObject("w")->Add<Waiter>();
    w->StartRoutine(w->Scaled(0.5f));
    w->StartRoutine(w->Realtime(0.5f));
    engine::Time::SetTimeScale(0);
    // 45 steps of 1/45 s make 1 s of real time, enough for the 0.5 s realtime wait, while game
    // time stands still.
    for (int i = 0; i < 45; ++i) scene.Frame(1.0f / 45);
    EXPECT_EQ(w->scaledDone, 0);
    EXPECT_EQ(w->realtimeDone, 1);
    engine::Time::SetTimeScale(0.1f);
    for (int i = 0; i < 45 * 4; ++i) scene.Frame(1.0f / 45);
    EXPECT_EQ(w->scaledDone, 0) << "4 s of real time at 0.1 is 0.4 s of game time";
    // 50 more steps are about 1.11 s of real time, or 0.11 s of game time; with the earlier 0.4 s
    // that passes 0.5 s.
    for (int i = 0; i < 50; ++i) scene.Frame(1.0f / 45);
    EXPECT_EQ(w->scaledDone, 1);
}

TEST_F(Routines, WaitSecondsResumesOnTheFrameTheTimeIsReached) {
    engine::Scene scene;
    auto* w = scene.CreateObject("w")->Add<Waiter>();
    w->StartRoutine(w->Scaled(1.0f));
    // 44 steps make about 0.978 s, still short; the 45th must resume the wait even if the summed
    // float steps are not exactly 1.
    for (int i = 0; i < 44; ++i) scene.Frame(1.0f / 45);
    EXPECT_EQ(w->scaledDone, 0);
    scene.Frame(1.0f / 45);
    EXPECT_EQ(w->scaledDone, 1);
}

TEST_F(Routines, RunsAtOnceToTheFirstWaitThenOncePerFrame) {
    engine::Scene scene;
    auto* w = scene.CreateObject("w")->Add<Waiter>();
    w->StartRoutine(w->Counter());
    EXPECT_EQ(w->frames, 1);
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    EXPECT_EQ(w->frames, 3);
}

TEST_F(Routines, DeactivationEndsARoutineForGood) {
    engine::Scene scene;
    auto* parent = scene.CreateObject("p");
    auto* w = parent->CreateChild("w")->Add<Waiter>();
    w->StartRoutine(w->Counter());
    scene.Frame(0.02f);
    parent->SetActive(false);
    parent->SetActive(true);
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    EXPECT_EQ(w->frames, 2) << "deactivating an ancestor ends it, reactivating does not revive it";
    parent->SetActive(false);
    EXPECT_FALSE(w->StartRoutine(w->Counter()).running()) << "no routine starts on an inactive object";
}

TEST_F(Routines, WaitUntilAndStop) {
    engine::Scene scene;
    auto* w = scene.CreateObject("w")->Add<Waiter>();
    w->StartRoutine(w->Until());
    scene.Frame(0.02f);
    EXPECT_FALSE(w->untilDone);
    w->flag = true;
    scene.Frame(0.02f);
    EXPECT_TRUE(w->untilDone);

    auto h = w->StartRoutine(w->Counter());
    EXPECT_TRUE(h.running());
    h.Stop();
    EXPECT_FALSE(h.running());
    scene.Frame(0.02f);
    // Counter reached its first wait inside StartRoutine, hence 1; the frame after Stop adds
    // nothing.
    EXPECT_EQ(w->frames, 1);
}

}  // namespace
