// Medians, spreads, histograms, death counts, skin affordability and paired differences.
#include "app/lab/lab_summary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace lab {
namespace {

// Turns raw run results into the figures a report shows. Summarise first fixes one histogram bin
// width from the longest run, then filters the whole run list once for each player and tuning, so
// all groups share the same distance scale. With exactly two tunings it also matches runs by run
// number and passes the differences to Paired, which gets its interval factor from T975. SpreadOf
// takes its values by copy because it sorts them, and gives zeros for an empty list. SortRuns
// stands apart: Summarise does not call it.
Spread SpreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // Ranks count from one, so one is taken off to get an index, and the lower bound of 1 keeps
    // that index from going below zero. With 15 values p10 is rank ceil(1.5) = 2 and p90 is rank
    // ceil(13.5) = 14.
    auto rank = [&](double p) { return v[static_cast<std::size_t>(std::max(std::ceil(p * n), 1.0)) - 1]; };
    s.p10 = rank(0.1);
    s.p90 = rank(0.9);
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(n);
    return s;
}

// 1, 2, 5, 10, 20, 50 ...: the smallest such width that fits `span` into `bins` bins.
int NiceWidth(int span, int bins) {
    // Distances 0 to `span` are span + 1 whole values. A span of 1234 in 20 bins needs ceil(61.75)
    // = 62, so the steps 1, 2, 5, 10, 20 and 50 are passed over and 100 is returned. The floor of
    // 1 matters because Summarise divides by the width.
    const double raw = std::max(1.0, std::ceil(static_cast<double>(span + 1) / bins));
    for (double scale = 1;; scale *= 10) {
        for (double step : {1.0, 2.0, 5.0})
            if (step * scale >= raw) return static_cast<int>(step * scale);
    }
}

// Student's t for a two-sided 95 % interval; past 30 degrees of freedom a close series in the normal one.
double T975(std::size_t df) {
    static const double table[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                                   2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                                   2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
    // Zero degrees of freedom would fall through to the series and divide by zero; Paired returns
    // before calling this with fewer than two pairs.
    if (df >= 1 && df <= 30) return table[df - 1];
    const double z = 1.959964, d = static_cast<double>(df);
    return z + (z * z * z + z) / (4 * d) + (5 * std::pow(z, 5) + 16 * z * z * z + 3 * z) / (96 * d * d);
}

PairedDifference Paired(const std::string& player, const std::string& measure, const std::vector<double>& d) {
    PairedDifference out;
    out.player = player;
    out.measure = measure;
    out.pairs = d.size();
    if (d.empty()) return out;
    const double n = static_cast<double>(d.size());
    out.mean = std::accumulate(d.begin(), d.end(), 0.0) / n;
    // A single pair has a mean but no variance (n - 1 is zero), so low and high stay empty.
    if (d.size() < 2) return out;
    double squares = 0;
    for (double x : d) squares += (x - out.mean) * (x - out.mean);
    // Half width is t times the standard error of the mean. For differences 1 and 3 the mean is 2,
    // the squares sum to 2, the standard error is sqrt(2 / 1 / 2) = 1, and the interval is 2 ±
    // 12.706.
    const double half = T975(d.size() - 1) * std::sqrt(squares / (n - 1) / n);
    out.low = out.mean - half;
    out.high = out.mean + half;
    return out;
}

constexpr int kHistogramBins = 20;

}  // namespace

std::string PlayerChoice::Label() const {
    return PlayerLabel(name, takeContinue);
}

std::string PlayerLabel(const std::string& name, bool takeContinue) {
    return takeContinue ? name : name + ", declines";
}

void SortRuns(const LabInfo& info, std::vector<RunResult>& runs) {
    auto playerIndex = [&](const RunResult& r) {
        for (std::size_t i = 0; i < info.players.size(); ++i)
            if (info.players[i].name == r.player && info.players[i].takeContinue == r.takeContinue) return i;
        // A player not listed gets an index past the end, so such runs sort after the listed
        // players of the same seed.
        return info.players.size();
    };
    auto tuningIndex = [&](const RunResult& r) {
        for (std::size_t i = 0; i < info.tunings.size(); ++i)
            if (info.tunings[i].name == r.tuning) return i;
        return info.tunings.size();
    };
    // Stable, so runs that tie on all three keys keep the order they came in.
    std::stable_sort(runs.begin(), runs.end(), [&](const RunResult& a, const RunResult& b) {
        if (a.run != b.run) return a.run < b.run;
        if (playerIndex(a) != playerIndex(b)) return playerIndex(a) < playerIndex(b);
        return tuningIndex(a) < tuningIndex(b);
    });
}

LabSummary Summarise(const LabInfo& info, const std::vector<RunResult>& runs) {
    LabSummary out;
    out.info = info;
    out.runsPlayed = runs.size();
    int longest = 0;
    for (const RunResult& r : runs) longest = std::max(longest, r.distance);
    out.binWidth = NiceWidth(longest, kHistogramBins);

    std::vector<int> prices;
    // Only paid skins count towards the cumulative cost.
    for (int p : info.skinPrices)
        if (p > 0) prices.push_back(p);
    std::sort(prices.begin(), prices.end());

    for (const PlayerChoice& player : info.players) {
        for (const TuningChoice& tuning : info.tunings) {
            GroupSummary g;
            g.player = player.Label();
            g.tuning = tuning.name;
            std::vector<double> distance, seconds, coins, level;
            double playSeconds = 0, boosts = 0, continues = 0;
            g.histogram.assign(kHistogramBins, 0);
            for (const RunResult& r : runs) {
                if (r.player != player.name || r.takeContinue != player.takeContinue ||
                    r.tuning != tuning.name)
                    continue;
                distance.push_back(r.distance);
                seconds.push_back(r.seconds);
                coins.push_back(r.coins);
                level.push_back(r.level);
                g.maxLevel = std::max(g.maxLevel, r.level);
                playSeconds += r.seconds;
                boosts += r.boosts;
                continues += r.continues;
                // With a width of 100, distance 1234 falls in bin 12. The clamps keep the index
                // inside the histogram, and a negative distance would count in bin 0.
                const int bin = std::min(r.distance / out.binWidth, kHistogramBins - 1);
                ++g.histogram[static_cast<std::size_t>(std::max(bin, 0))];
                if (r.death == "wagon") {
                    ++g.wagonDeaths;
                } else if (r.death == "juggernaut") {
                    ++g.juggernautDeaths;
                } else if (r.death == "cut") {
                    ++g.cutRuns;
                } else {
                    ++g.otherDeaths;
                }
            }
            g.runs = distance.size();
            // A player and tuning without runs gets no group, so groups can be fewer than players
            // times tunings, and the divisions below have a nonzero count.
            if (g.runs == 0) continue;
            g.distance = SpreadOf(distance);
            g.seconds = SpreadOf(seconds);
            g.coins = SpreadOf(coins);
            g.level = SpreadOf(level);
            // The rate comes from the totals, so long runs weigh more: 2 boosts in 30 s and 2 in
            // 90 s give 4 * 60 / 120 = 2 per minute, not the mean of 4 and 1.33.
            g.boostsPerMinute = playSeconds > 0 ? boosts * 60 / playSeconds : 0;
            g.continuesPerRun = continues / static_cast<double>(g.runs);
            long long cumulative = 0;
            for (int price : prices) {
                // Prices are sorted, so this is the cost of this skin and all cheaper ones. Prices
                // 100 and 250 at a mean of 40 coins need ceil(2.5) = 3 and ceil(8.75) = 9 runs.
                cumulative += price;
                SkinMark mark{price, cumulative, std::nullopt};
                if (g.coins.mean > 0)
                    mark.runs =
                        static_cast<long long>(std::ceil(static_cast<double>(cumulative) / g.coins.mean));
                g.skins.push_back(mark);
            }
            out.groups.push_back(std::move(g));
        }
    }

    if (info.tunings.size() == 2) {
        for (const PlayerChoice& player : info.players) {
            std::map<std::uint64_t, std::pair<const RunResult*, const RunResult*>> pairs;
            for (const RunResult& r : runs) {
                if (r.player != player.name || r.takeContinue != player.takeContinue) continue;
                // Keyed by run number, so the two tunings meet on the same seed whatever the order
                // of `runs`. The pointers refer into `runs`, which stays unchanged here.
                auto& pair = pairs[r.run];
                if (r.tuning == info.tunings[0].name) pair.first = &r;
                if (r.tuning == info.tunings[1].name) pair.second = &r;
            }
            std::vector<double> distance, seconds, coins;
            for (const auto& [run, pair] : pairs) {
                // A seed played under only one tuning has nothing to compare with and is dropped
                // from the pairs.
                if (!pair.first || !pair.second) continue;
                distance.push_back(pair.second->distance - pair.first->distance);
                seconds.push_back(pair.second->seconds - pair.first->seconds);
                coins.push_back(pair.second->coins - pair.first->coins);
            }
            out.differences.push_back(Paired(player.Label(), "distance", distance));
            out.differences.push_back(Paired(player.Label(), "seconds", seconds));
            out.differences.push_back(Paired(player.Label(), "coins", coins));
        }
    }
    return out;
}

}  // namespace lab
