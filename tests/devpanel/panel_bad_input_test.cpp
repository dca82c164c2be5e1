// Whatever a tester types into the developer panel, the real game keeps going: every row with every kind of
// bad text, committed through the panel, then played. Nothing hangs, nothing becomes NaN or infinite, and
// (in the sanitizer build) nothing overflows or converts out of range.
#include <cmath>
#include <map>

#include "devpanel/DebugInputControl.h"
#include "devpanel/DevOptionControl.h"
#include "engine/ui/ui_input_field.h"
#include "tests/app/game_fixture.h"
#include "tests/app/json_line.h"
#include "ui/hud/UIControl.h"

namespace {

using game_test::GameTest;

constexpr float kFrame = 1.0f / 45.0f;

const char* const kRows[] = {
    "PLAYER_INITIAL_SPEED",
    "PLAYER_MAX_SPEED",
    "BOOST_SPEED",
    "ZERO_MAX_TIME",
    "BREAK_RATIO",
    "FEVER_STACK_CAPACITY",
    "FEVER_STACK_PER_SECOND",
    "FEVER_STACK_LOSS_PER_SECOND",
    "FEVER_RUNTIME",
    "ENEMY_MIN_SPEED",
    "ENEMY_MAX_SPEED",
    "GAME_OVER_DELAY",
    "RAIL_APPEAR_RATE",
    "WAGON_PATTERN_RATE_0",
    "WAGON_PATTERN_RATE_1",
    "WAGON_PATTERN_RATE_2",
    "WAGON_PATTERN_RATE_3",
    "WAGON_PATTERN_RATE_4",
    "WAGON_PATTERN_RATE_5",
    "WAGON_PATTERN_RATE_6",
    "WAGON_PATTERN_RATE_7",
    "WAGON_PATTERN_RATE_8",
    "WAGON_PATTERN_RATE_9",
    "LEVEL_INTERVAL_PER_RAIL",
    "COIN_WAGON_APPEAR_DELAY",
    "JUGGERNAUT_SPEED",
};

const char* const kTwenty = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
const char* const kBadTexts[] = {"0", "-1", "1e38", "-1e38", "nan", "", "1,,2", "7", kTwenty};

class PanelBadInputTest : public GameTest {
protected:
    std::unique_ptr<app::Session> Boot(const app::Options& options) {
        std::string error;
        auto s = app::Session::Create(options, 540, 960, error);
        EXPECT_TRUE(s) << error;
        Frames(s.get(), 45 * 3);
        return s;
    }
    static void Frames(app::Session* s, int n) {
        for (int i = 0; i < n && s; ++i) s->Frame(kFrame);
    }

    // Opens the panel from the title, types each text into its row, commits and closes it.
    static void Commit(app::Session& s, const std::map<std::string, std::string>& texts) {
        ASSERT_NE(UIControl::_instance, nullptr);
        UIControl::_instance->OpenDevSetting();
        Frames(&s, 1);
        std::vector<DevOptionControl*> panels;
        for (engine::SceneObject* root : s.scene().roots()) root->GetAllInChildren(panels);
        ASSERT_EQ(panels.size(), 1u);
        std::vector<DebugInputControl*> rows;
        panels[0]->sceneObject().GetAllInChildren(rows);
        int typed = 0;
        for (DebugInputControl* row : rows) {
            const auto it = texts.find(row->sceneObject().name());
            if (it == texts.end()) continue;
            row->input->SetText(it->second);
            ++typed;
        }
        ASSERT_EQ(typed, static_cast<int>(texts.size()));
        panels[0]->CommitValues();
        panels[0]->CLose();
        Frames(&s, 1);
    }

    // Every object of the scene sits at a finite place.
    static std::string FirstNonFinite(engine::SceneObject& o) {
        const engine::Vec3 p = o.node().localPosition();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return o.name();
        for (engine::Node* c : o.node().children())
            if (std::string bad = FirstNonFinite(c->object()); !bad.empty()) return bad;
        return "";
    }
    static void ExpectAllFinite(app::Session& s) {
        StageControl* stage = StageControl::_instance;
        ASSERT_NE(stage, nullptr);
        for (float v :
             {StageControl::PLAYER_SPEED, stage->accTimeStack, stage->feverStack, stage->railPopupStack,
              stage->distanceStack, StageControl::currentPlayerRailSpeed.z}) {
            EXPECT_TRUE(std::isfinite(v));
        }
        for (engine::SceneObject* root : s.scene().roots()) {
            const std::string bad = FirstNonFinite(*root);
            EXPECT_EQ(bad, "") << "placed at a non-finite position";
        }
    }
};

// Each row on its own, so that no value hides another: a short run with braking and driving.
TEST_F(PanelBadInputTest, EveryRowWithEveryBadTextKeepsAShortRunFinite) {
    auto session = Boot(BaseOptions());
    ASSERT_TRUE(session);
    StageControl* stage = StageControl::_instance;
    ASSERT_NE(stage, nullptr);
    for (const char* row : kRows) {
        for (const char* text : kBadTexts) {
            SCOPED_TRACE(std::string(row) + " = \"" + text + "\"");
            Commit(*session, {{row, text}});
            UIControl::_instance->StartGame();
            for (int f = 0; f < 90; ++f) {
                stage->BreakPlayer(f % 40 >= 25);  // drive, then brake for a third of a second
                session->Frame(kFrame);
            }
            stage->BreakPlayer(false);
            ExpectAllFinite(*session);
            EXPECT_LT(session->scene().objectCount(), 20000u);
            // Straight back to the title, and the launch values for the next case.
            stage->GameOver();
            stage->CleanAndGotoMenu();
            Frames(session.get(), 2);
            ASSERT_EQ(stage->state, GameState::MENU);
            DataControl::ResetTuning();
            DataControl::SetupWagonPatternRate();
            if (HasFatalFailure()) return;
        }
    }
}

// Each bad text in every row at once, then a minute of the bot playing: the run ends on time and every
// telemetry line is valid JSON with no value that is not finite. One case per text, so that they run side by
// side.
class PanelBadInputBotTest : public PanelBadInputTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PanelBadInputBotTest, EveryRowAtOnceThenAMinuteOfBotPlay) {
    const char* text = GetParam();
    app::Options options = BaseOptions();
    auto session = Boot(options);
    ASSERT_TRUE(session);
    std::map<std::string, std::string> texts;
    for (const char* row : kRows) texts[row] = text;
    Commit(*session, texts);

    options.autoplay = true;
    options.frames = 60 * 45;
    options.telemetry = (dir.Path() / "bot.jsonl").string();
    int code = -1;
    {
        app::HeadlessDriver driver(*session, options);
        code = driver.Run();
    }
    EXPECT_EQ(code, 0);
    const auto lines = game_test::ReadTelemetry(options.telemetry);
    EXPECT_EQ(lines.size(), 60u * 45u);
    for (const auto& line : lines) {
        json_line::Reader reader(line.json);
        std::string why;
        ASSERT_TRUE(reader.Valid(&why)) << why;
        ASSERT_TRUE(reader.nulls().empty())
            << "not finite: " << reader.nulls().front() << " in " << line.json;
    }
    ExpectAllFinite(*session);
}

std::string TextName(const ::testing::TestParamInfo<const char*>& info) {
    static const char* const kNames[] = {"Zero",  "MinusOne",    "Huge",       "MinusHuge",     "NotANumber",
                                         "Empty", "EmptyMiddle", "OneElement", "TwentyElements"};
    return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Texts, PanelBadInputBotTest, ::testing::ValuesIn(kBadTexts), TextName);

}  // namespace
