// Columns padded to their widest cell.
#include "app/lab/lab_table.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace lab {
namespace {

// Lays out a LabSummary as plain text in up to three blocks: the groups, the runs needed per skin,
// and the differences between two tunings. SummaryTable builds each block as rows of ready-made
// strings, with the headings as the first row, and Grid aligns them. Nothing is computed from the
// runs again; Fixed and Signed only round for display. The skins and differences blocks are left
// out when the summary has none.
std::string Fixed(double v, int decimals = 1) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string Signed(double v, int decimals = 1) {
    // Fixed already writes the minus, so only the plus is added. The sign is chosen before
    // rounding: 0.04 prints as +0.0, while an exact zero has no sign.
    return (v > 0 ? "+" : "") + Fixed(v, decimals);
}

std::string Grid(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> width;
    // A first pass finds the widths, since no line can be padded before all rows are measured.
    // Rows may differ in length; the widths grow to the longest.
    for (const auto& row : rows) {
        width.resize(std::max(width.size(), row.size()), 0);
        for (std::size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], row[i].size());
    }
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            // The first two columns are names (left), the rest numbers (right).
            const std::string pad(width[i] - row[i].size(), ' ');
            line += (i ? "  " : "") + (i < 2 ? row[i] + pad : pad + row[i]);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

}  // namespace

std::string SummaryTable(const LabSummary& s) {
    std::string out;
    std::vector<std::vector<std::string>> rows{{"player", "tuning", "runs", "distance p10", "median", "p90",
                                                "seconds", "boosts/min", "coins/run", "continues", "wagon",
                                                "jugg.", "other", "cut", "level"}};
    for (const GroupSummary& g : s.groups) {
        // p10 and p90 are distances that really occurred, so they need no decimals; the median can
        // be halfway between two runs and keeps one.
        rows.push_back({g.player, g.tuning, std::to_string(g.runs), Fixed(g.distance.p10, 0),
                        Fixed(g.distance.median), Fixed(g.distance.p90, 0), Fixed(g.seconds.median),
                        Fixed(g.boostsPerMinute, 2), Fixed(g.coins.mean), Fixed(g.continuesPerRun, 2),
                        std::to_string(g.wagonDeaths), std::to_string(g.juggernautDeaths),
                        std::to_string(g.otherDeaths), std::to_string(g.cutRuns), Fixed(g.level.median)});
    }
    out += Grid(rows);

    // The first group can stand for all in the headings because Summarise walks the same price
    // list for each group.
    if (!s.groups.empty() && !s.groups.front().skins.empty()) {
        out += "\nruns to afford the skins (cheapest first, at the mean coins per run):\n";
        std::vector<std::vector<std::string>> skins{{"player", "tuning"}};
        for (const SkinMark& m : s.groups.front().skins) skins.front().push_back(std::to_string(m.price));
        // Each heading shows one skin's price, but the figures below it count the cheaper skins
        // too, so the last column is the cost of the whole set. The check above guarantees that a
        // price column exists here.
        skins.front().back() += " (all)";
        for (const GroupSummary& g : s.groups) {
            std::vector<std::string> row{g.player, g.tuning};
            for (const SkinMark& m : g.skins) row.push_back(m.runs ? std::to_string(*m.runs) : "never");
            skins.push_back(row);
        }
        out += Grid(skins);
    }

    if (!s.differences.empty()) {
        // Indexing both tunings relies on Summarise filling `differences` only when there are
        // exactly two.
        out += "\n" + s.info.tunings[1].name + " minus " + s.info.tunings[0].name +
               " on the same seeds (mean, 95% confidence interval):\n";
        std::vector<std::vector<std::string>> diff{{"player", "measure", "pairs", "mean", "interval"}};
        for (const PairedDifference& d : s.differences) {
            const std::string interval =
                d.low ? "[" + Signed(*d.low) + ", " + Signed(*d.high) + "]" : "(too few pairs)";
            diff.push_back({d.player, d.measure, std::to_string(d.pairs), Signed(d.mean), interval});
        }
        out += Grid(diff);
    }
    return out;
}

}  // namespace lab
