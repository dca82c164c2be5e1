// What a lab's runs add up to, per player and tuning, and the paired differences between two tunings.
// Computed from the run results alone, so a merge of shards gives the same summary as one big lab.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/lab/lab_options.h"
#include "app/lab/lab_run.h"
#include "data/TuningFile.h"

namespace lab {

struct TuningChoice {
    std::string name;  // the file's name without its folder and extension, or "default"
    tuning::TuningValues values;
    bool operator==(const TuningChoice&) const = default;
};

// What was asked: enough to check that shards belong together and to title the report.
struct LabInfo {
    std::uint64_t seed = 1;
    std::uint64_t runs = 0;  // seeds per player and tuning, over all shards
    double maxSeconds = 900;
    std::vector<PlayerChoice> players;
    std::vector<TuningChoice> tunings;
    std::vector<int> skinPrices;  // the shop's prices, by skin
    bool operator==(const LabInfo&) const = default;
};

// Spread of a measure: p10, median and p90 (nearest-rank on the sorted values), and the mean.
struct Spread {
    double p10 = 0, median = 0, p90 = 0, mean = 0;
};

// One paid skin price and the runs it takes to afford it together with every cheaper one, buying the
// cheapest first, at this group's mean coins per run. Nothing when the group earns no coins.
struct SkinMark {
    int price = 0;
    long long cumulative = 0;
    std::optional<long long> runs;
};

struct GroupSummary {
    std::string player;  // PlayerChoice::Label
    std::string tuning;
    std::size_t runs = 0;
    Spread distance, seconds, coins;
    std::vector<int> histogram;  // distance counts per bin (LabSummary::binWidth wide)
    double boostsPerMinute = 0;  // boosts over all play time of the group
    double continuesPerRun = 0;
    int wagonDeaths = 0, juggernautDeaths = 0, otherDeaths = 0, cutRuns = 0;
    Spread level;
    int maxLevel = 0;
    std::vector<SkinMark> skins;
};

// Tuning B minus tuning A on the same seeds, for one player and one measure: mean with a 95 % confidence
// interval (Student's t on the paired differences; none below two pairs).
struct PairedDifference {
    std::string player;
    std::string measure;  // "distance", "seconds", "coins"
    std::size_t pairs = 0;
    double mean = 0;
    std::optional<double> low, high;
};

struct LabSummary {
    LabInfo info;
    std::size_t runsPlayed = 0;
    int binWidth = 1;
    std::vector<GroupSummary> groups;  // players in order, then tunings in order
    std::vector<PairedDifference> differences;
};

LabSummary Summarise(const LabInfo& info, const std::vector<RunResult>& runs);

// The run order every output uses: seed index, then player, then tuning, as LabInfo lists them.
void SortRuns(const LabInfo& info, std::vector<RunResult>& runs);

// The label of a run's player ("human, declines").
std::string PlayerLabel(const std::string& name, bool takeContinue);

}  // namespace lab
