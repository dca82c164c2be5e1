// The juggernaut's mark in the real game, headless: a short brake shows nothing; a long one lights the
// mark a second before the juggernaut is sent, it grows and flashes, stays while the juggernaut chases and
// goes out when the run freezes; a boost smashes whatever chases, so no mark shows during one.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/DataControl.h"
#include "engine/input/input.h"
#include "engine/ui/headless_input.h"
#include "engine/ui/ui_image.h"
#include "rails/specials/JuggernautScript.h"
#include "run/StageControl.h"
#include "tests/app/game_fixture.h"
#include "ui/hud/UI_juggernautWarning.h"

namespace {

constexpr float kFrame = 1.0f / 45;

class JuggernautWarningTest : public game_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        session = app::Session::Create(BaseOptions(), 540, 960, error);
        ASSERT_TRUE(session) << error;
        input = std::make_unique<engine::HeadlessInput>(session->scene());
        Frames(45 * 3);
        engine::Input::BeginFrame();
        input->TapOn("TapToStart");
        session->Frame(kFrame);
        Frames(20);
        stage = StageControl::_instance;
        ASSERT_NE(stage, nullptr);
        ASSERT_EQ(stage->state, GameState::GAME);
        engine::SceneObject* holder = session->scene().Find("JuggernautWarning");
        ASSERT_NE(holder, nullptr);
        warning = holder->Get<UI_juggernautWarning>();
        ASSERT_NE(warning, nullptr);
        mark = warning->mark.get();
    }
    void TearDown() override {
        session.reset();
        engine::Input::Reset();  // no brake left held for the next test
        GameTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Input::BeginFrame();
            session->Frame(kFrame);
        }
    }
    void Brake(bool down) {
        engine::Input::BeginFrame();
        if (down) {
            input->PointerDown(input->CenterOf("PlayArea"), 7);
        } else {
            input->PointerUp(input->CenterOf("PlayArea"), 7);
        }
        session->Frame(kFrame);
    }
    int Juggernauts() const {
        int n = 0;
        for (engine::Node* c : stage->node().children()) n += c->object().Get<JuggernautScript>() != nullptr;
        return n;
    }

    std::unique_ptr<app::Session> session;
    std::unique_ptr<engine::HeadlessInput> input;
    StageControl* stage = nullptr;
    UI_juggernautWarning* warning = nullptr;
    engine::SceneObject* mark = nullptr;
};

TEST_F(JuggernautWarningTest, AShortBrakeShowsNothing) {
    Brake(true);
    for (int i = 0; i < 18; ++i) {  // 0.4 s: under a third of the 1.5 s that sends one
        Frames(1);
        ASSERT_FALSE(mark->activeSelf()) << "frame " << i;
        ASSERT_EQ(UI_juggernautWarning::Level(), 0);
    }
    Brake(false);
    Frames(10);
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_EQ(Juggernauts(), 0);
}

TEST_F(JuggernautWarningTest, ALongBrakeLightsTheMarkBeforeTheJuggernautAndWhileItChases) {
    Brake(true);
    float firstShown = -1, sent = -1, lastLevel = 0;
    float lampMin = 2, lampMax = -1;
    bool grew = true;
    int chaseFrames = 0;
    for (int frame = 0; frame < 45 * 4 && !stage->isCheckingGameover; ++frame) {
        Frames(1);
        const float t = frame * kFrame;
        const float level = warning->shownLevel();
        if (mark->activeSelf() && firstShown < 0) firstShown = t;
        if (Juggernauts() > 0 && sent < 0) sent = t;
        if (sent < 0) {
            // Before the juggernaut: the mark grows with the count toward it.
            if (level + 1e-6f < lastLevel) grew = false;
            lastLevel = level;
        } else if (!stage->isCheckingGameover) {
            ++chaseFrames;
            EXPECT_GE(level, UI_juggernautWarning::kChaseLevel) << "while it chases, frame " << frame;
            EXPECT_TRUE(mark->activeSelf());
        }
        if (mark->activeSelf()) {
            lampMin = std::min(lampMin, warning->lamp->color.a);
            lampMax = std::max(lampMax, warning->lamp->color.a);
        }
    }
    ASSERT_GT(sent, 0) << "braking sends a juggernaut";
    ASSERT_GT(firstShown, 0);
    EXPECT_GE(sent - firstShown, DataControl::GAME_OVER_DELAY * (1 - UI_juggernautWarning::kWarnFrom) - 0.05f)
        << "the mark shows a second before the juggernaut is sent";
    EXPECT_TRUE(grew);
    EXPECT_GT(chaseFrames, 0);
    EXPECT_GT(lampMax - lampMin, 0.2f) << "the lamp flashes";

    // The juggernaut reached the cart: the run froze for the continue offer and the mark is out.
    ASSERT_TRUE(stage->isCheckingGameover);
    Frames(2);
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_EQ(UI_juggernautWarning::Level(), 0);
}

TEST_F(JuggernautWarningTest, NothingShowsWhileABoostRuns) {
    Brake(true);
    Frames(45);  // a second of braking: the mark is up
    ASSERT_TRUE(mark->activeSelf());
    stage->feverStack = 1e6f;  // a full gauge: the next frames start the boost
    Brake(false);
    Frames(3);
    ASSERT_TRUE(stage->isBoosting);
    Brake(true);
    Frames(45 * 2);  // a boost overrides the brake: no count, no juggernaut, no mark
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_EQ(UI_juggernautWarning::Level(), 0);
    EXPECT_EQ(Juggernauts(), 0);
}

}  // namespace
