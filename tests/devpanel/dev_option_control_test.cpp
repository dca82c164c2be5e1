// The developer panel: its rows and labels, the text forms of the values, and every commit rule.
#include <cmath>
#include <limits>

#include "tests/devpanel/dev_panel_fixture.h"

namespace devpaneltest {
namespace {

using Floats = std::vector<float>;

// Opens the developer panel under the HUD, types into its rows and commits, then checks the values
// in DataControl, the label colours and the texts. A commit parses the rows' texts back into
// values: a text not understood stores 0 and turns its label red, and the other rows are still
// committed. Texts are filled when a panel opens, so it shows a rounded copy and not a live view.
// The last two tests start a run on committed tables.
class DevOptionControlTest : public DevPanelFixture {};

TEST_F(DevOptionControlTest, OpensUnderTheHudWithEveryRowLabelledAndFilledFromTheDefaults) {
    DevOptionControl* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->node().parent(), &hud->node());
    struct Case {
        const char* row;
        const char* label;
        const char* text;
    };
    const Case cases[] = {
        {"PLAYER_INITIAL_SPEED", "플레이어 최초속도(/초)", "5.00"},
        {"PLAYER_MAX_SPEED", "플레이어 최고속도(/초)", "25.00"},
        {"BOOST_SPEED", "피버시 추가속도(/초)", "25.00"},
        {"ZERO_MAX_TIME", "최고속도 도달시간", "1.50"},
        {"BREAK_RATIO", "브레이크 감속도(/초)", "6.00"},
        {"FEVER_STACK_CAPACITY", "피버 스택 크기", "6.00"},
        {"FEVER_STACK_PER_SECOND", "가속시 피버 획득량(/초)", "1.00"},
        {"FEVER_STACK_LOSS_PER_SECOND", "감속시 피버 손실량(/초)", "4.00"},
        {"FEVER_RUNTIME", "피버 지속시간(초)", "3.00"},
        {"ENEMY_MIN_SPEED", "적 수레 최저 속도(/초)", "4.00"},
        {"ENEMY_MAX_SPEED", "적 수레 최대 속도", "6.00"},
        {"GAME_OVER_DELAY", "게임오버까지 시간(초)", "1.50"},
        {"RAIL_APPEAR_RATE", "레일등장확률(,구분)", "5,8,12,16,20,24,28,34,40,50"},
        {"LEVEL_INTERVAL_PER_RAIL", "레벨 구간", "150,300,450,600,750,900,1200,1600,2000,999999"},
        {"COIN_WAGON_APPEAR_DELAY", "코인웨건 등장딜레이(/초)", "0.10"},
        {"JUGGERNAUT_SPEED", "폭탄차 속도(/초)", "6.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(Label(*panel, c.row), c.label);
        EXPECT_EQ(Text(*panel, c.row), c.text);
        EXPECT_FLOAT_EQ(Row(*panel, c.row)->desc->fontSize, 20);
    }
    // The loop below indexes both tables by the panel's count, so the sizes must agree first.
    ASSERT_EQ(panel->WAGON_PATTERN_RATE.size(), DataControl::WAGON_PATTERN_RATE.size());
    // The key counts levels from 0, the label from 1.
    EXPECT_EQ(Label(*panel, "WAGON_PATTERN_RATE_0"), "레벨1 패턴확률(,구분)");
    EXPECT_EQ(Label(*panel, "WAGON_PATTERN_RATE_9"), "레벨10 패턴확률(,구분)");
    for (std::size_t i = 0; i < panel->WAGON_PATTERN_RATE.size(); ++i) {
        std::string expected;
        for (std::size_t k = 0; k < DataControl::WAGON_PATTERN_RATE[i].size(); ++k) {
            if (k) expected += ',';
            expected += std::to_string(static_cast<int>(std::lround(DataControl::WAGON_PATTERN_RATE[i][k])));
        }
        EXPECT_EQ(panel->WAGON_PATTERN_RATE[i]->text(), expected) << "level " << i;
    }
    // Every row has the two children the headless driver types into.
    for (const Case& c : cases) {
        EXPECT_NE(panel->sceneObject().FindChild(std::string(c.row) + "/Label"), nullptr);
        EXPECT_NE(panel->sceneObject().FindChild(std::string(c.row) + "/Input"), nullptr);
    }
}

TEST_F(DevOptionControlTest, CommitWithoutEditsRoundsScalarsToTwoDecimalsAndArraysToWholeNumbers) {
    DataControl::PLAYER_MAX_SPEED = 1.23456f;
    // Rounds to zero from below and must show as 0.00, without a minus sign.
    DataControl::JUGGERNAUT_SPEED = -0.004f;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    DataControl::RAIL_APPEAR_RATE = {2.5f, 1.4f, -2.5f, 7};
    DataControl::LEVEL_INTERVAL_PER_RAIL = {};
    DevOptionControl* panel = Open();
    EXPECT_EQ(Text(*panel, "RAIL_APPEAR_RATE"), "3,1,-3,7");
    EXPECT_EQ(Text(*panel, "LEVEL_INTERVAL_PER_RAIL"), "");
    EXPECT_EQ(Text(*panel, "JUGGERNAUT_SPEED"), "0.00");
    // The commit reads the rounded texts, so opening and committing without an edit loses the
    // finer digits: 1.23456 comes back as 1.23.
    panel->CommitValues();
    EXPECT_FLOAT_EQ(DataControl::PLAYER_MAX_SPEED, 1.23f);
    EXPECT_FLOAT_EQ(DataControl::JUGGERNAUT_SPEED, 0.0f);
    EXPECT_EQ(DataControl::RAIL_APPEAR_RATE, (Floats{3, 1, -3, 7}));
    EXPECT_FLOAT_EQ(DataControl::ZERO_MAX_TIME, 1.5f);
    EXPECT_FLOAT_EQ(DataControl::COIN_WAGON_APPEAR_DELAY, 0.1f);
    EXPECT_TRUE(Black(*panel, "RAIL_APPEAR_RATE"));
    // An empty table shows an empty text, which commits as one failed piece.
    EXPECT_EQ(DataControl::LEVEL_INTERVAL_PER_RAIL, (Floats{0}));
    EXPECT_TRUE(Red(*panel, "LEVEL_INTERVAL_PER_RAIL"));
}

TEST_F(DevOptionControlTest, ArrayCommitsSplitAtEveryCommaAndStopAtTheFirstFailure) {
    DevOptionControl* panel = Open();
    struct Case {
        const char* text;
        Floats stored;
        bool red;
    };
    // The pieces between commas set the length and start as 0; parsing stops at the first bad one.
    // So 1,,2 gives three entries but the 2 is not taken, and a trailing comma adds a failed
    // piece. Spaces around a number are allowed.
    const Case cases[] = {
        {"1,,2", {1, 0, 0}, true},
        {"1,2,", {1, 2, 0}, true},
        {"7", {7}, false},
        {"", {0}, true},
        {" 3 , 4.5 ", {3, 4.5f}, false},
        {"x,2", {0, 0}, true},
        {"1,nan,3", {1, 0, 0}, true},
        {"1,inf", {1, 0}, true},
        {"1e2,-2", {100, -2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Type(*panel, "RAIL_APPEAR_RATE", c.text);
        panel->CommitValues();
        EXPECT_EQ(DataControl::RAIL_APPEAR_RATE, c.stored);
        EXPECT_EQ(Red(*panel, "RAIL_APPEAR_RATE"), c.red);
        EXPECT_EQ(Text(*panel, "RAIL_APPEAR_RATE"), c.text);  // never rewritten
    }
}

TEST_F(DevOptionControlTest, ScalarCommitsStoreZeroAndTurnRedWhenNotUnderstood) {
    DevOptionControl* panel = Open();
    struct Case {
        const char* text;
        float stored;
        bool red;
    };
    // In a scalar a comma between whole digits is a group separator, so 1,000.5 is 1000.5, but one
    // at the start or after the point is refused. nan, inf and an overflowing 1e999 are refused
    // too, since the stored value must stay finite.
    const Case cases[] = {
        {"30", 30, false},
        {" 12.5 ", 12.5f, false},
        {"+3", 3, false},
        {"-0.25", -0.25f, false},
        {"1,000.5", 1000.5f, false},
        {"2e1", 20, false},
        {".5", 0.5f, false},
        {"", 0, true},
        {"abc", 0, true},
        {"12abc", 0, true},
        {"1.2.3", 0, true},
        {"nan", 0, true},
        {"NaN", 0, true},
        {"inf", 0, true},
        {"-inf", 0, true},
        {"Infinity", 0, true},
        {"1e999", 0, true},
        {"0x10", 0, true},
        {",5", 0, true},
        {"5.,0", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Differs from each expected result, so a stored 0 comes from the commit.
        DataControl::PLAYER_MAX_SPEED = 99;
        Type(*panel, "PLAYER_MAX_SPEED", c.text);
        panel->CommitValues();
        EXPECT_FLOAT_EQ(DataControl::PLAYER_MAX_SPEED, c.stored);
        EXPECT_TRUE(std::isfinite(DataControl::PLAYER_MAX_SPEED));
        EXPECT_EQ(Red(*panel, "PLAYER_MAX_SPEED"), c.red);
    }
}

TEST_F(DevOptionControlTest, EveryRowIsCommittedWhateverHappenedToTheRowsBefore) {
    DevOptionControl* panel = Open();
    Type(*panel, "PLAYER_MAX_SPEED", "fast");
    Type(*panel, "RAIL_APPEAR_RATE", "1,,");
    // Five entries replace the level's row as a whole; the lengths need not match.
    Type(*panel, "WAGON_PATTERN_RATE_3", "10,20,30,20,20");
    Type(*panel, "JUGGERNAUT_SPEED", "9.5");
    panel->CommitValues();
    EXPECT_EQ(DataControl::PLAYER_MAX_SPEED, 0);
    EXPECT_EQ(DataControl::RAIL_APPEAR_RATE, (Floats{1, 0, 0}));
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE[3], (Floats{10, 20, 30, 20, 20}));
    EXPECT_FLOAT_EQ(DataControl::JUGGERNAUT_SPEED, 9.5f);
    EXPECT_TRUE(Red(*panel, "PLAYER_MAX_SPEED"));
    EXPECT_TRUE(Black(*panel, "JUGGERNAUT_SPEED"));
    EXPECT_TRUE(Black(*panel, "WAGON_PATTERN_RATE_3"));
    // A fixed typo turns the label back to black.
    Type(*panel, "PLAYER_MAX_SPEED", "26");
    panel->CommitValues();
    EXPECT_TRUE(Black(*panel, "PLAYER_MAX_SPEED"));
    EXPECT_FLOAT_EQ(DataControl::PLAYER_MAX_SPEED, 26);
}

TEST_F(DevOptionControlTest, IntAndBoolCommits) {
    DevOptionControl* panel = Open();
    // The row only lends its text field and label; the results go into local variables, not into
    // BREAK_RATIO.
    DebugInputControl* row = Row(*panel, "BREAK_RATIO");
    struct BoolCase {
        const char* text;
        bool stored;
        bool red;
    };
    // The text must be a whole number, and a nonzero one is true. 1.5 is refused and stores false.
    const BoolCase bools[] = {{"0", false, false}, {"-3", true, false},  {" 1 ", true, false},
                              {"x", false, true},  {"1.5", false, true}, {"", false, true}};
    for (const BoolCase& c : bools) {
        SCOPED_TRACE(c.text);
        // Starts as the opposite, so that the commit has to write in each case.
        bool value = !c.stored;
        row->input->SetText(c.text);
        panel->CommitInd(row, value);
        EXPECT_EQ(value, c.stored);
        EXPECT_EQ(Red(*panel, "BREAK_RATIO"), c.red);
    }
    struct IntCase {
        const char* text;
        int stored;
        bool red;
    };
    // Unlike the float rows, an integer takes no exponent: 1e3 is refused. 99999999999 does not
    // fit an int.
    const IntCase ints[] = {{" 42 ", 42, false}, {"-7", -7, false},        {"+8", 8, false},
                            {"4.5", 0, true},    {"99999999999", 0, true}, {"1e3", 0, true}};
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.text);
        // 5 is not among the expected results, so a refused text must have stored 0 over it.
        int value = 5;
        row->input->SetText(c.text);
        panel->CommitInd(row, value);
        EXPECT_EQ(value, c.stored);
        EXPECT_EQ(Red(*panel, "BREAK_RATIO"), c.red);
    }
}

TEST_F(DevOptionControlTest, CloseDestroysThePanelAtTheEndOfTheFrameAndKeepsTheValues) {
    DevOptionControl* panel = Open();
    Type(*panel, "FEVER_RUNTIME", "4");
    panel->CommitValues();
    // The tap is made between the start of the input frame and the scene frame that handles it;
    // the frames after that let the destruction finish.
    engine::Input::BeginFrame();
    input->TapOn("DevCloseButton");
    scene->Frame(uitest::kFrame);
    Frames();
    EXPECT_EQ(Count("DevPanel"), 0);
    EXPECT_FLOAT_EQ(DataControl::FEVER_RUNTIME, 4);

    // A new panel shows the committed value; two panels are filled each when opened.
    DevOptionControl* first = Open();
    EXPECT_EQ(Text(*first, "FEVER_RUNTIME"), "4.00");
    DataControl::FEVER_RUNTIME = 2;
    // Opening a second panel reads FEVER_RUNTIME again, while the first keeps the text it was
    // filled with.
    DevOptionControl* second = Open();
    EXPECT_NE(first, second);
    EXPECT_EQ(Text(*first, "FEVER_RUNTIME"), "4.00");
    EXPECT_EQ(Text(*second, "FEVER_RUNTIME"), "2.00");
}

TEST_F(DevOptionControlTest, CommitButtonThroughTheCanvas) {
    DevOptionControl* panel = Open();
    Type(*panel, "BOOST_SPEED", "40");
    // Goes through input and canvas instead of calling CommitValues, so the button's wiring is
    // tested; one frame is enough.
    engine::Input::BeginFrame();
    input->TapOn("DevCommitButton");
    scene->Frame(uitest::kFrame);
    EXPECT_FLOAT_EQ(DataControl::BOOST_SPEED, 40);
}

// Short and mismatched per-level tables from the panel must not break a run: the run clamps its lookups.
TEST_F(DevOptionControlTest, ShortTablesCommittedThenARunKeepsGoing) {
    DevOptionControl* panel = Open();
    // One rate and two intervals, against ten of each in the default tables.
    Type(*panel, "RAIL_APPEAR_RATE", "60");
    Type(*panel, "LEVEL_INTERVAL_PER_RAIL", "1,2");
    Type(*panel, "WAGON_PATTERN_RATE_0", "100");
    // Starts the run at the default top speed, so that enough rails pass within six seconds.
    Type(*panel, "PLAYER_INITIAL_SPEED", "25");
    panel->CommitValues();
    panel->CLose();
    Frames();
    // The run below tests short tables only if they are still short once the panel has gone.
    ASSERT_EQ(DataControl::RAIL_APPEAR_RATE.size(), 1u);
    ASSERT_EQ(DataControl::LEVEL_INTERVAL_PER_RAIL.size(), 2u);

    hud->StartGame();
    Seconds(6);
    EXPECT_EQ(stage->state, GameState::GAME);
    EXPECT_GT(stage->score, 10);        // rails went by
    EXPECT_GE(stage->currentLevel, 1);  // and the level rose past the short tables
}

// The pattern rows reach the rails through the cumulative rows: a commit rebuilds those at once, and the
// next run's rails draw from them.
TEST_F(DevOptionControlTest, CommittedPatternRowsRebuildTheCumulativeRowsAtOnce) {
    DevOptionControl* panel = Open();
    // The single 100 at index 5 counts towards each entry up to it, so the sums are 100 for
    // indices 0 to 5 and 0 after.
    Type(*panel, "WAGON_PATTERN_RATE_0", "0,0,0,0,0,100,0,0,0,0,0,0,0");
    Type(*panel, "WAGON_PATTERN_RATE_9", "0,50,50");  // shorter than its cumulative row
    panel->CommitValues();
    const Floats level0{100, 100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE_SUM[0], level0);
    // The three rates give 100, 50 + 50 = 100 and 50; the cumulative row keeps its thirteen
    // entries and the missing rates count as 0.
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE_SUM[9], (Floats{100, 100, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE_SUM[3],
              (Floats{100, 52, 48, 46, 46, 46, 36, 26, 16, 6, 4, 2, 0}))
        << "untouched levels keep their rows";

    panel->CLose();
    hud->StartGame();
    Seconds(1);
    // Rails must have gone by before the run's row is compared.
    ASSERT_GE(stage->currentRailPassed, 2);
    EXPECT_EQ(stage->CURRENT_WAGON_PATTERN_RATE, level0) << "the rails of this run pick from the new row";
}

}  // namespace
}  // namespace devpaneltest
