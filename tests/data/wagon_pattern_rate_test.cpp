// The cumulative wagon-pattern rows, with the default tables and with tables the developer panel reshaped.
#include <gtest/gtest.h>

#include <vector>

#include "data/DataControl.h"

namespace {

using Row = std::vector<float>;

// Fills the cumulative table from the rate table with SetupWagonPatternRate and compares the rows.
// A cumulative entry is its rate plus the ones after it, except that the first entry of a row with
// more than one is 100. Both tables are static and tests overwrite them, so the tuning is reset
// before and after each test.
class WagonPatternRate : public ::testing::Test {
protected:
    void SetUp() override { DataControl::ResetTuning(); }
    void TearDown() override { DataControl::ResetTuning(); }
};

TEST_F(WagonPatternRate, DefaultCumulativeRows) {
    const Row A{100, 40, 40, 40, 40, 40, 30, 20, 10, 0, 0, 0, 0};
    const Row B{100, 52, 48, 46, 46, 46, 36, 26, 16, 6, 4, 2, 0};
    const Row C{100, 58, 50, 46, 46, 46, 36, 26, 16, 6, 4, 2, 0};
    const Row D{100, 64, 52, 46, 46, 46, 36, 26, 16, 6, 4, 2, 0};
    const Row E{100, 79, 63, 55, 55, 55, 45, 35, 25, 15, 11, 7, 3};
    const Row F{100, 85, 65, 55, 55, 55, 45, 35, 25, 15, 11, 7, 3};
    const Row G{100, 91, 67, 55, 55, 55, 45, 35, 25, 15, 11, 7, 3};
    // From the rates of level 9 below, read from the end: 3, 4 + 3 = 7, 4 + 7 = 11, and so on up
    // to 28 + 69 = 97. The first rate is 0, yet the entry is 100 and not 97.
    const Row H{100, 97, 69, 55, 55, 55, 45, 35, 25, 15, 11, 7, 3};
    DataControl::SetupWagonPatternRate();
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE_SUM, (std::vector<Row>{A, A, A, B, C, D, E, F, G, H}));
    // The rate rows themselves are untouched.
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE[9], (Row{0, 28, 14, 0, 0, 10, 10, 10, 10, 4, 4, 4, 3}));
}

TEST_F(WagonPatternRate, LevelsZeroToTwoOwnTheirRows) {
    // The first three levels start with equal rows, and a change to one must not reach the others.
    // At index 5 the sum becomes 50 + 30 = 80, where level 1 keeps 10 + 30 = 40.
    DataControl::WAGON_PATTERN_RATE[0][5] = 50;
    DataControl::SetupWagonPatternRate();
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE[1][5], 10);
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE_SUM[0][5], 80);
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE_SUM[1][5], 40);
}

TEST_F(WagonPatternRate, DefaultTuningValues) {
    EXPECT_FLOAT_EQ(DataControl::PLAYER_MAX_SPEED, 25);
    EXPECT_FLOAT_EQ(DataControl::COIN_WAGON_APPEAR_DELAY, 0.1f);
    EXPECT_EQ(DataControl::LEVEL_INTERVAL_PER_RAIL.back(), 999999);
    EXPECT_EQ(DataControl::RAIL_APPEAR_RATE, (Row{5, 8, 12, 16, 20, 24, 28, 34, 40, 50}));
    EXPECT_EQ(DataControl::SKIN_PRICE_LIST,
              (std::vector<int>{0, 0, 0, 200, 500, 1000, 1000, 1000, 1500, 1500, 2000, 2000, 2000}));
}

TEST_F(WagonPatternRate, ReshapedTablesPairOnlyTheRowsBothHave) {
    // Fewer rate rows than cumulative rows, a short rate row, a long rate row and tiny cumulative rows.
    DataControl::WAGON_PATTERN_RATE = {Row{0, 5, 5}, Row{0, 1, 2, 3, 4, 5}, Row{7}, Row{1, 2}};
    // The -1 filler shows which entries were written. A cumulative row keeps its length: in row 1
    // the rates past index 2 are ignored, so it becomes 100, 1 + 2 = 3, 2.
    DataControl::WAGON_PATTERN_RATE_SUM = {Row(5, -1), Row(3, -1), Row(1, -1), Row{}, Row(4, -1), Row(2, -1)};
    DataControl::SetupWagonPatternRate();
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE_SUM[0], (Row{100, 10, 5, 0, 0})) << "missing rates count as 0";
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE_SUM[1], (Row{100, 3, 2})) << "extra rates are not read";
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE_SUM[2], (Row{7})) << "a single entry is only copied";
    EXPECT_TRUE(DataControl::WAGON_PATTERN_RATE_SUM[3].empty());
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE_SUM[4], (Row(4, -1))) << "no rate row: left as it was";
    EXPECT_EQ(DataControl::WAGON_PATTERN_RATE_SUM[5], (Row(2, -1)));
}

}  // namespace
