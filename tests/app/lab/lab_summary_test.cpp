// What a lab's runs add up to: spreads, histogram, deaths, skin affordability (also with no coins at all)
// and the paired difference between two tunings.
#include "app/lab/lab_summary.h"

#include <gtest/gtest.h>

#include "app/lab/lab_table.h"

namespace {

// Checks the lab's arithmetic on hand-made results, without playing the game. MakeRun, Player and
// Info build the input, Summarise or SortRuns works on it, and the figures are compared with ones
// worked out by hand. Time and level follow from the distance, so a test sets the distance and can
// predict the rest: 100 gives 5 seconds and level 2. The seed follows the run index, so runs of
// the same index under two tunings agree in both.
lab::RunResult MakeRun(std::uint64_t index, const std::string& player, const std::string& tuning,
                       int distance, int coins = 30, const std::string& death = "wagon") {
    lab::RunResult r;
    r.run = index;
    r.player = player;
    r.tuning = tuning;
    r.seed = index + 100;
    r.distance = distance;
    r.seconds = distance / 20.0;
    r.coins = coins;
    r.boosts = 2;
    r.death = death;
    r.level = 1 + distance / 100;
    return r;
}

lab::PlayerChoice Player(const std::string& name) {
    lab::PlayerChoice p;
    p.name = name;
    return p;
}

lab::LabInfo Info(std::vector<std::string> tunings,
                  std::vector<lab::PlayerChoice> players = {Player("perfect")}) {
    lab::LabInfo info;
    info.runs = 10;
    info.players = std::move(players);
    for (const std::string& t : tunings) info.tunings.push_back({t, {}});
    // Three prices are zero and the other two stand in falling order, so a correct summary has to
    // drop the free skins and sort the rest.
    info.skinPrices = {0, 0, 500, 200, 0};
    return info;
}

TEST(LabSummaryTest, SpreadsHistogramAndDeathsOfOneGroup) {
    std::vector<lab::RunResult> runs;
    // Ten runs go through this list twice. Wagon stands in it twice and so makes 4 deaths, the
    // other causes 2 each.
    const char* deaths[] = {"wagon", "juggernaut", "cut", "other", "wagon"};
    for (int i = 0; i < 10; ++i)
        runs.push_back(MakeRun(i, "perfect", "default", (i + 1) * 10, 30, deaths[i % 5]));
    const lab::LabSummary s = lab::Summarise(Info({"default"}), runs);
    ASSERT_EQ(s.groups.size(), 1u);
    const lab::GroupSummary& g = s.groups[0];
    EXPECT_EQ(g.runs, 10u);
    // The distances are 10, 20 and so on up to 100. The 10% mark is the first of the ten and the
    // 90% mark the ninth, while the median lies halfway between 50 and 60.
    EXPECT_DOUBLE_EQ(g.distance.p10, 10);
    EXPECT_DOUBLE_EQ(g.distance.median, 55);
    EXPECT_DOUBLE_EQ(g.distance.p90, 90);
    EXPECT_DOUBLE_EQ(g.distance.mean, 55);
    EXPECT_EQ(g.wagonDeaths, 4);
    EXPECT_EQ(g.juggernautDeaths, 2);
    EXPECT_EQ(g.cutRuns, 2);
    EXPECT_EQ(g.otherDeaths, 2);
    // 20 boosts over 27.5 s of play.
    EXPECT_NEAR(g.boostsPerMinute, 20 * 60 / 27.5, 1e-9);
    // Bins of a round width cover the longest run, every run in one bin.
    EXPECT_EQ(s.binWidth, 10);
    int total = 0;
    for (int c : g.histogram) total += c;
    EXPECT_EQ(total, 10);
    // A bin includes its lower edge: 100 / 10 puts the longest run in bin 10, which must therefore
    // exist.
    EXPECT_EQ(g.histogram[10], 1);
    // Only the run of distance 100 reaches level 2; at 90 the integer division still gives level
    // 1.
    EXPECT_EQ(g.maxLevel, 2);
}

TEST(LabSummaryTest, SkinsAreAffordedCheapestFirstAndNeverWithoutCoins) {
    const lab::LabInfo info = Info({"rich", "poor"});
    std::vector<lab::RunResult> runs;
    for (int i = 0; i < 4; ++i) {
        runs.push_back(MakeRun(i, "perfect", "rich", 100, 30));
        runs.push_back(MakeRun(i, "perfect", "poor", 100, 0));
    }
    const lab::LabSummary s = lab::Summarise(info, runs);
    ASSERT_EQ(s.groups.size(), 2u);
    // Five prices went in and two marks come out, because the free skins are left out.
    ASSERT_EQ(s.groups[0].skins.size(), 2u);
    EXPECT_EQ(s.groups[0].skins[0].price, 200);
    EXPECT_EQ(s.groups[0].skins[0].runs, 7);  // 200 / 30, rounded up
    EXPECT_EQ(s.groups[0].skins[1].cumulative, 700);
    // Both skins cost 700 together, and 700 / 30 is 23.3, so the 24th run pays for the second one.
    EXPECT_EQ(s.groups[0].skins[1].runs, 24);
    // With no coins there is no number of runs to give, so the optional stays empty and the table
    // prints "never" instead of the result of a division by zero.
    for (const lab::SkinMark& m : s.groups[1].skins) EXPECT_FALSE(m.runs);
    const std::string table = lab::SummaryTable(s);
    EXPECT_NE(table.find("never"), std::string::npos) << table;
    // This and the next check search the whole table, so no heading or name in it may contain
    // these letters.
    EXPECT_EQ(table.find("nan"), std::string::npos) << table;
    EXPECT_EQ(table.find("inf"), std::string::npos) << table;
}

TEST(LabSummaryTest, TheComparisonPairsRunsBySeedWithAStudentInterval) {
    lab::LabInfo info = Info({"a", "b"});
    std::vector<lab::RunResult> runs;
    const int a[] = {10, 20, 30}, b[] = {12, 25, 29};
    for (int i = 0; i < 3; ++i) {
        runs.push_back(MakeRun(i, "perfect", "a", a[i]));
        runs.push_back(MakeRun(i, "perfect", "b", b[i]));
    }
    runs.push_back(MakeRun(7, "perfect", "a", 500));  // no partner: left out of the pairs
    const lab::LabSummary s = lab::Summarise(info, runs);
    // One player on two tunings gives one difference for each of three measures, with distance
    // first.
    ASSERT_EQ(s.differences.size(), 3u);
    const lab::PairedDifference& d = s.differences[0];
    EXPECT_EQ(d.measure, "distance");
    EXPECT_EQ(d.pairs, 3u);
    EXPECT_DOUBLE_EQ(d.mean, 2);
    // Differences 2, 5, -1: standard deviation 3, t(2) = 4.303.
    ASSERT_TRUE(d.low && d.high);
    // The deviations from the mean are 0, 3 and -3; their squares sum to 18, and 18 / 2 gives a
    // variance of 9. The half width is 4.303 * 3 / 1.732, about 7.45, so the interval runs from
    // about -5.45 to 9.45.
    EXPECT_NEAR(*d.low, 2 - 4.303 * 3 / std::sqrt(3.0), 1e-3);
    EXPECT_NEAR(*d.high, 2 + 4.303 * 3 / std::sqrt(3.0), 1e-3);

    // One pair has a mean but no interval.
    const lab::LabSummary one =
        lab::Summarise(info, {MakeRun(0, "perfect", "a", 10), MakeRun(0, "perfect", "b", 15)});
    EXPECT_DOUBLE_EQ(one.differences[0].mean, 5);
    // A spread needs at least two differences, so the bounds stay empty and the table says why.
    EXPECT_FALSE(one.differences[0].low);
    EXPECT_NE(lab::SummaryTable(one).find("too few pairs"), std::string::npos);
}

TEST(LabSummaryTest, RunsAreOrderedBySeedThenPlayerThenTuning) {
    lab::LabInfo info = Info({"a", "b"}, {Player("idle"), Player("perfect")});
    // The distances serve as labels here, telling the shuffled runs apart after sorting.
    std::vector<lab::RunResult> runs{MakeRun(1, "perfect", "b", 1), MakeRun(0, "perfect", "a", 2),
                                     MakeRun(1, "idle", "a", 3), MakeRun(0, "idle", "b", 4),
                                     MakeRun(0, "idle", "a", 5)};
    lab::SortRuns(info, runs);
    std::vector<int> order;
    for (const lab::RunResult& r : runs) order.push_back(r.distance);
    // Labels 5, 4 and 2 are run 0: idle on a, idle on b, perfect on a. Labels 3 and 1 are run 1:
    // idle on a, perfect on b.
    EXPECT_EQ(order, (std::vector<int>{5, 4, 2, 3, 1}));
}

}  // namespace
