// `trundlo lab` end to end: reproducible to the byte, the same whatever the job count or sharding, bad
// tuning files refused by key, and what tunings and players do to the runs.
#include <algorithm>

#include "tests/app/lab/lab_fixture.h"

namespace labtest {
namespace {

// The tests start the real program as a child process through Lab and Run, then judge its exit
// code, its captured output and the files it left in the fixture's temporary folder. A JSON result
// is compared as raw bytes where reproducibility matters; elsewhere Runs reads it back, or Summary
// computes the figures afresh from its runs. The log is replaced on each start, so an Outcome
// holds the output of its own run only. Each test gets a new fixture, so no file passes from one
// test to another.
class LabCommandTest : public LabFixture {};

// Four runs for each of two players make the 8 runs that the tests below count on. The seed is
// fixed so that repeated labs can be compared.
const std::vector<std::string> kSmallLab = {
    "--runs", "4", "--seed", "11", "--player", "perfect", "--player", "idle:decline", "--max-seconds", "60"};

// The first list is taken by value, so kSmallLab stays as it is and each call extends a copy.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST_F(LabCommandTest, TheSameLabGivesTheSameBytesWhateverTheJobsAndShards) {
    ASSERT_EQ(Lab(With(kSmallLab, {"--jobs", "4", "--json", Path("a.json")})).code, 0);
    const Outcome again = Lab(With(kSmallLab, {"--jobs", "4", "--json", Path("b.json")}));
    ASSERT_EQ(again.code, 0) << again.log;
    const std::string a = Read("a.json");
    // Read returns an empty string for a file that cannot be opened, so without this check two
    // absent files would count as equal.
    ASSERT_NE(a.find("{\"summary\":"), std::string::npos);
    EXPECT_EQ(a, Read("b.json"));
    // The table is on standard output, progress on standard error.
    EXPECT_NE(again.log.find("idle, declines"), std::string::npos) << again.log;
    EXPECT_NE(again.log.find("lab: 8/8 runs"), std::string::npos) << again.log;

    // The same lab in a single job must give the same bytes as with four, so the order in which
    // jobs finish must not show in the file.
    ASSERT_EQ(Lab(With(kSmallLab, {"--jobs", "1", "--json", Path("one.json")})).code, 0);
    EXPECT_EQ(a, Read("one.json"));

    ASSERT_EQ(Lab(With(kSmallLab, {"--shard", "1/2", "--json", Path("s1.json")})).code, 0);
    ASSERT_EQ(Lab(With(kSmallLab, {"--shard", "2/2", "--json", Path("s2.json")})).code, 0);
    // One shard must differ from the full lab, or the merge below would prove nothing.
    EXPECT_NE(Read("s1.json"), a);
    // The shards are named in reverse, so the merged file must not depend on the order of the
    // arguments.
    const Outcome merged = Run({"lab", "merge", Path("s2.json"), Path("s1.json"), "--json", Path("m.json")});
    ASSERT_EQ(merged.code, 0) << merged.log;
    EXPECT_EQ(Read("m.json"), a);

    // Shards that do not belong together are refused, not mixed.
    const Outcome twice = Run({"lab", "merge", Path("s1.json"), Path("s1.json")});
    EXPECT_EQ(twice.code, 2);
    EXPECT_NE(twice.log.find("is in two files"), std::string::npos) << twice.log;
    ASSERT_EQ(Lab({"--runs", "2", "--seed", "12", "--shard", "2/2", "--json", Path("other.json")}).code, 0);
    const Outcome mixed = Run({"lab", "merge", Path("s1.json"), Path("other.json")});
    EXPECT_EQ(mixed.code, 2);
    EXPECT_NE(mixed.log.find("comes from another lab"), std::string::npos) << mixed.log;
    // A part alone still makes a report, and says what it lacks.
    const Outcome part = Run({"lab", "merge", Path("s1.json"), "--json", Path("p.json")});
    EXPECT_EQ(part.code, 0);
    EXPECT_NE(part.log.find("4 of the lab's 8 runs"), std::string::npos) << part.log;
}

TEST_F(LabCommandTest, EveryRunLineCarriesItsSeedAndTheSeedsAreSharedByPlayers) {
    ASSERT_EQ(Lab(With(kSmallLab, {"--json", Path("a.json")})).code, 0);
    const std::vector<lab::RunResult> runs = Runs("a.json");
    // The loop reads entries i and i + 1, so a wrong count has to stop the test here.
    ASSERT_EQ(runs.size(), 8u);
    int taken = 0;
    // Results are ordered by run and then by player, so each step of two covers one run: entries 4
    // and 5 are run 2, played by perfect and idle.
    for (std::size_t i = 0; i < runs.size(); i += 2) {
        taken += runs[i].continues;
        EXPECT_EQ(runs[i].run, i / 2);
        EXPECT_EQ(runs[i].player, "perfect");
        EXPECT_EQ(runs[i + 1].player, "idle");
        EXPECT_FALSE(runs[i + 1].takeContinue);
        EXPECT_EQ(runs[i + 1].continues, 0);
        EXPECT_EQ(runs[i].seed, runs[i + 1].seed);
        // The seed can be worked out again from the lab's seed, 11, and the run number. The player
        // has no part in it, which is why both players meet the same seed.
        EXPECT_EQ(runs[i].seed, lab::RunSeed(11, i / 2));
        EXPECT_GT(runs[i].seconds, 0);
    }
    // The player that takes the continue does get one now and then (a video must be ready).
    EXPECT_GT(taken, 0);
}

TEST_F(LabCommandTest, ABadTuningFileOrOutputIsRefusedWithExitCode2) {
    struct Case {
        const char* text;
        const char* key;
    };
    // Three kinds of fault: a misspelt key beside a good one, a single number for a key that
    // another test gives a list of ten, and a word as a value. The key column is the one that the
    // message must name in quotes.
    const Case cases[] = {{R"({"PLAYER_MAX_SPEED": 25, "BOOST_SPEEED": 3})", "BOOST_SPEEED"},
                          {R"({"RAIL_APPEAR_RATE": 5})", "RAIL_APPEAR_RATE"},
                          {R"({"FEVER_RUNTIME": "long"})", "FEVER_RUNTIME"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write("bad.json", c.text);
        // Both ways of giving the lab a tuning file must refuse it alike.
        for (const char* option : {"--tuning", "--vs"}) {
            const Outcome lab = Lab({"--runs", "1", option, Path("bad.json")});
            EXPECT_EQ(lab.code, 2) << option;
            EXPECT_NE(lab.log.find(std::string("\"") + c.key + "\""), std::string::npos) << lab.log;
        }
        // The game itself takes tuning files too, and refuses them the same way.
        const Outcome game = Run({"--headless", "--frames", "1", "--tuning", Path("bad.json")});
        EXPECT_EQ(game.code, 2);
        EXPECT_NE(game.log.find(std::string("\"") + c.key + "\""), std::string::npos) << game.log;
    }
    // An output that cannot be written is refused before any run is played.
    const Outcome unwritable = Lab({"--runs", "1000", "--report", Path("no-such-folder/r.html")});
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_NE(unwritable.log.find("no-such-folder/r.html: cannot be written"), std::string::npos)
        << unwritable.log;
    // The progress output gives a speed in runs/s, so its absence stands for no run having been
    // played.
    EXPECT_EQ(unwritable.log.find("runs/s"), std::string::npos) << unwritable.log;
    const Outcome missing = Lab({"--tuning", Path("absent.json")});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.log.find("absent.json"), std::string::npos) << missing.log;
}

TEST_F(LabCommandTest, AGameStartedWithATuningFilePlaysWithIt) {
    Write("fast.json", R"({"PLAYER_MAX_SPEED": 31.5, "WAGON_PATTERN_RATE_2": [0, 100]})");
    // BOOST_SPEED is not in the tuning file. Asking for it as well shows that keys left out keep
    // their default, 25.
    Write("script.txt", "get PLAYER_MAX_SPEED\nget WAGON_PATTERN_RATE_2\nget BOOST_SPEED\n");
    const Outcome game = Run({"--headless", "--tuning", Path("fast.json"), "--script", Path("script.txt"),
                              "--data-dir", Path("data")});
    ASSERT_EQ(game.code, 0) << game.log;
    EXPECT_NE(game.log.find("PLAYER_MAX_SPEED = 31.5"), std::string::npos) << game.log;
    EXPECT_NE(game.log.find("WAGON_PATTERN_RATE_2 = 0,100"), std::string::npos) << game.log;
    EXPECT_NE(game.log.find("BOOST_SPEED = 25"), std::string::npos) << game.log;
}

TEST_F(LabCommandTest, WithoutWagonsNoRunEndsOnAWagonAndTheComparisonIsPaired) {
    // All ten rates are zero, so no wagon should appear under this tuning.
    Write("nowagons.json", R"({"RAIL_APPEAR_RATE": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0]})");
    const Outcome lab = Lab({"--runs", "4", "--player", "idle", "--player", "perfect", "--vs",
                             Path("nowagons.json"), "--max-seconds", "25", "--json", Path("vs.json")});
    ASSERT_EQ(lab.code, 0) << lab.log;
    EXPECT_NE(lab.log.find("nowagons minus default"), std::string::npos) << lab.log;
    // The local variable named lab does not get in the way here: a name before :: is looked up
    // among namespaces and types only.
    for (const lab::RunResult& r : Runs("vs.json")) {
        SCOPED_TRACE(r.player + " " + r.tuning + " run " + std::to_string(r.run));
        if (r.tuning == "nowagons") {
            EXPECT_NE(r.death, "wagon");
        } else {
            EXPECT_EQ(r.tuning, "default");
        }
    }
    const lab::LabSummary s = Summary("vs.json");
    // Two players on two tunings make four groups. They follow the order of the command line, with
    // the default tuning first, so groups[0] below is idle on the default.
    ASSERT_EQ(s.groups.size(), 4u);
    for (const lab::GroupSummary& g : s.groups) {
        SCOPED_TRACE(g.player + " " + g.tuning);
        EXPECT_EQ(g.runs, 4u);
        if (g.tuning == "nowagons") {
            EXPECT_EQ(g.wagonDeaths, 0);
        }
    }
    // The never-braking player meets wagons under the default tuning within 25 s.
    EXPECT_GT(s.groups[0].wagonDeaths, 0);
    // Each player is compared on three measures, which makes six differences for two players.
    ASSERT_EQ(s.differences.size(), 6u);
    for (const lab::PairedDifference& d : s.differences) {
        EXPECT_EQ(d.pairs, 4u);
        // The bounds are optional and are dereferenced below. Four pairs are enough for an
        // interval, while a single pair would leave them empty.
        ASSERT_TRUE(d.low && d.high);
        // Equality is allowed because pairs that all differ by the same amount give an interval of
        // no width.
        EXPECT_LE(*d.low, d.mean);
        EXPECT_GE(*d.high, d.mean);
    }
}

TEST_F(LabCommandTest, TheNeverBrakingAndTheHumanPlayersFallShortOfThePerfectBot) {
    // The --continue option sets the policy for players named without one, hence "declines" in all
    // three names below. With no continues, each distance comes from a single life.
    const Outcome lab = Lab({"--runs", "10", "--seed", "3", "--player", "perfect", "--player", "idle",
                             "--player", "human", "--continue", "decline", "--json", Path("skill.json")});
    ASSERT_EQ(lab.code, 0) << lab.log;
    const lab::LabSummary s = Summary("skill.json");
    ASSERT_EQ(s.groups.size(), 3u);
    EXPECT_EQ(s.groups[0].player, "perfect, declines");
    EXPECT_EQ(s.groups[1].player, "idle, declines");
    EXPECT_EQ(s.groups[2].player, "human, declines");
    // Only the order of the medians is checked, not their values, and one very long run cannot
    // decide it.
    EXPECT_LT(s.groups[1].distance.median, s.groups[0].distance.median);
    // Late, sticky and fallible braking costs distance too.
    EXPECT_LT(s.groups[2].distance.median, s.groups[0].distance.median);
}

TEST_F(LabCommandTest, BadOptionsAreRefusedWithExitCode2) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Plain "idle" and "idle:take" count as the same player, because taking the continue is the
    // default policy. The shard cases cover an index above the count and a missing count.
    const Case cases[] = {
        {{"--player", "robot"}, "unknown player 'robot'"},
        {{"--player", "human:maybe"}, "unknown continue policy"},
        {{"--player", "idle", "--player", "idle:take"}, "given twice"},
        {{"--runs", "0"}, "--runs"},
        {{"--shard", "3/2"}, "--shard"},
        {{"--shard", "1"}, "--shard"},
        {{"--miss", "150"}, "--miss"},
        {{"--reaction", "nan"}, "--reaction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const Outcome lab = Lab(c.args);
        EXPECT_EQ(lab.code, 2);
        EXPECT_NE(lab.log.find(c.says), std::string::npos) << lab.log;
    }
}

}  // namespace
}  // namespace labtest

namespace labtest {
namespace {

TEST_F(LabCommandTest, ATuningFileNamedInAnyBytesStillMakesItsReport) {
    // The bytes 0xff and 0xfe cannot occur in valid UTF-8, so this name cannot go into JSON or
    // HTML unchanged.
    Write("\xff\xfe.json", R"({"BOOST_SPEED": 30})");
    const Outcome lab = Lab({"--runs", "1", "--max-seconds", "10", "--tuning", Path("\xff\xfe.json"),
                             "--json", Path("odd.json"), "--report", Path("odd.html")});
    ASSERT_EQ(lab.code, 0) << lab.log;
    const std::vector<lab::RunResult> runs = Runs("odd.json");
    ASSERT_EQ(runs.size(), 1u);
    // The tuning is named after its file without the extension, and each bad byte becomes one
    // U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(runs[0].tuning, "\xef\xbf\xbd\xef\xbf\xbd");  // two replacement characters
    const lab::LabSummary s = Summary("odd.json");
    ASSERT_EQ(s.groups.size(), 1u);
    // A count of 1 shows that the run still finds its group after the name was altered, so both
    // must carry the same replaced name.
    EXPECT_EQ(s.groups[0].runs, 1u);
    EXPECT_NE(Read("odd.html").find("<td>\xef\xbf\xbd\xef\xbf\xbd</td>"), std::string::npos);
}

}  // namespace
}  // namespace labtest
