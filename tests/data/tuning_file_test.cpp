// Tuning files: what a file names replaces the launch default, a bad entry is refused by its key, and what
// is written reads back the same.
#include "data/TuningFile.h"

#include <gtest/gtest.h>

#include "data/DataControl.h"
#include "tests/platform/temp_dir.h"

namespace {

using tuning::ReadTuningText;
using tuning::TuningValues;

// Feeds JSON text to ReadTuningText and checks both sides of its result: the values when the whole
// text is accepted, or an error and the offending key when it is refused. Accepted values are
// compared as a TuningValues object and reach the tables in DataControl through Apply. The last
// test goes the other way, through TuningText and WriteTuningFile, and reads the result back.
// DataControl's tables are static and outlive a test, so the fixture resets them after each one.
class TuningFileTest : public testing::Test {
protected:
    void TearDown() override { DataControl::ResetTuning(); }
};

TEST_F(TuningFileTest, NamedValuesReplaceTheDefaultsAndTheRestStay) {
    const auto read = ReadTuningText(R"({"PLAYER_MAX_SPEED": 30, "RAIL_APPEAR_RATE": [0, 0, 1.5],
                                         "WAGON_PATTERN_RATE_3": [0, 50, 50]})");
    ASSERT_TRUE(read.values) << read.error;
    // Starts from the defaults, so the comparison below also covers the fields the text does not
    // name.
    TuningValues expected;
    expected.PLAYER_MAX_SPEED = 30;
    expected.RAIL_APPEAR_RATE = {0, 0, 1.5f};
    expected.WAGON_PATTERN_RATE[3] = {0, 50, 50};
    EXPECT_EQ(*read.values, expected);

    // Applied, the rails' cumulative row of that level is rebuilt from it.
    read.values->Apply();
    EXPECT_FLOAT_EQ(DataControl::PLAYER_MAX_SPEED, 30);
    const std::vector<float>& sum = DataControl::WAGON_PATTERN_RATE_SUM[3];
    // The row {0, 50, 50} is summed from its end: 50, then 50 + 50 = 100, and the first entry is
    // 100. The cumulative row may be longer than three, but a shorter one would make begin() + 3
    // invalid.
    ASSERT_GE(sum.size(), 3u);
    EXPECT_EQ(std::vector<float>(sum.begin(), sum.begin() + 3), (std::vector<float>{100, 100, 50}));
}

TEST_F(TuningFileTest, AWholePatternTableAndItsRowsTogetherTakeTheRowsLast) {
    // The row key stands before the table key in the text, yet its 7 replaces the table's 1, so
    // the order in the text does not decide.
    const auto read = ReadTuningText(R"({"WAGON_PATTERN_RATE_0": [7], "WAGON_PATTERN_RATE": [[1], [2]]})");
    ASSERT_TRUE(read.values) << read.error;
    EXPECT_EQ(read.values->WAGON_PATTERN_RATE, (tuning::FloatRows{{7}, {2}}));
}

TEST_F(TuningFileTest, ABadEntryIsRefusedByItsKey) {
    struct Case {
        const char* text;
        const char* key;
        const char* why;
    };
    // 1e300 is a valid double but does not fit a float, so it counts as not finite. The ten
    // default rows end at WAGON_PATTERN_RATE_9, which is why 10 gets an error of its own.
    const Case cases[] = {
        {R"({"PLAYER_MAX_SPEEED": 30})", "PLAYER_MAX_SPEEED", "unknown tuning value"},
        {R"({"SKIN_PRICE_LIST": [1]})", "SKIN_PRICE_LIST", "unknown tuning value"},
        {R"({"BOOST_SPEED": "25"})", "BOOST_SPEED", "must be a finite number"},
        {R"({"BOOST_SPEED": true})", "BOOST_SPEED", "must be a finite number"},
        {R"({"BOOST_SPEED": [25]})", "BOOST_SPEED", "must be a finite number"},
        {R"({"BOOST_SPEED": 1e300})", "BOOST_SPEED", "must be a finite number"},
        {R"({"RAIL_APPEAR_RATE": 5})", "RAIL_APPEAR_RATE", "must be an array"},
        {R"({"RAIL_APPEAR_RATE": [5, null]})", "RAIL_APPEAR_RATE", "must be an array"},
        {R"({"WAGON_PATTERN_RATE": [1, 2]})", "WAGON_PATTERN_RATE", "must be an array of rows"},
        {R"({"WAGON_PATTERN_RATE_2": [[1]]})", "WAGON_PATTERN_RATE_2", "must be an array"},
        {R"({"WAGON_PATTERN_RATE_10": [1]})", "WAGON_PATTERN_RATE_10", "past the last"},
        {R"({"WAGON_PATTERN_RATE_x": [1]})", "WAGON_PATTERN_RATE_x", "unknown tuning value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = ReadTuningText(c.text);
        EXPECT_FALSE(read.values);
        EXPECT_EQ(read.key, c.key);
        EXPECT_NE(read.error.find(std::string("\"") + c.key + "\""), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(c.why), std::string::npos) << read.error;
    }
}

TEST_F(TuningFileTest, TextThatIsNoObjectOfValuesIsRefused) {
    // The fourth text breaks off after a complete entry and the last has a second object behind
    // the first. The key stays empty because no single entry is to blame.
    for (const char* text : {"", "[1, 2]", "30", "{\"BOOST_SPEED\": 3", "{} {}"}) {
        SCOPED_TRACE(text);
        const auto read = ReadTuningText(text);
        EXPECT_FALSE(read.values);
        EXPECT_FALSE(read.error.empty());
        EXPECT_TRUE(read.key.empty());
    }
}

TEST_F(TuningFileTest, WrittenValuesReadBackTheSameAndShortDecimalsStayShort) {
    TuningValues v;
    v.COIN_WAGON_APPEAR_DELAY = 0.1f;
    v.FEVER_RUNTIME = 2.75f;
    v.LEVEL_INTERVAL_PER_RAIL = {};
    v.WAGON_PATTERN_RATE = {{0.3f, 1}, {}};
    const std::string text = tuning::TuningText(v);
    // 0.1f widened to double is about 0.100000001; the comma in the searched text proves that the
    // digits end after 0.1.
    EXPECT_NE(text.find("\"COIN_WAGON_APPEAR_DELAY\": 0.1,"), std::string::npos) << text;
    const auto read = ReadTuningText(text);
    ASSERT_TRUE(read.values) << read.error;
    EXPECT_EQ(*read.values, v);

    platform_test::TempDir dir;
    std::string error;
    ASSERT_TRUE(tuning::WriteTuningFile(v, dir.Path() / "t.json", error)) << error;
    const auto file = tuning::ReadTuningFile(dir.Path() / "t.json");
    ASSERT_TRUE(file.values) << file.error;
    EXPECT_EQ(*file.values, v);
    // The .part file must be gone once the write has succeeded.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "t.json.part"));

    EXPECT_FALSE(tuning::WriteTuningFile(v, dir.Path() / "no-such-folder" / "t.json", error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    const auto missing = tuning::ReadTuningFile(dir.Path() / "absent.json");
    EXPECT_FALSE(missing.values);
    EXPECT_NE(missing.error.find("absent.json"), std::string::npos) << missing.error;
}

}  // namespace
