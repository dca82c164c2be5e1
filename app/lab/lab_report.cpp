// The report's page and its SVG charts, written by hand: histogram, spreads, deaths, skin curve, table.
#include "app/lab/lab_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace lab {
namespace {

// Turns a LabSummary into one HTML page with inline SVG charts and tables. ReportCharts fixes the
// place of each chart, and ReportHtml writes the styles and header, then picks a drawing function
// by the box's id, and puts the tables below the last row. The drawing functions share the Chart
// class, which writes the frame and axes on construction, maps values to pixels with X and Y, and
// hands back the finished SVG from Done. A group's index in the summary selects its colour
// throughout, so the header's legend, the charts and the first table agree.
constexpr int kMargin = 24;
constexpr int kHeader = 120;
// Two charts, the gap between them and both margins add up to 24 + 560 + 24 + 560 + 24 = 1192,
// which is kReportWidth. Change these together.
constexpr int kChartW = 560;
constexpr int kChartH = 320;
constexpr int kGap = 24;
// The plot area inside a chart: room for the title above and the axis labels around.
constexpr int kPlotLeft = 56, kPlotTop = 44, kPlotRight = 20, kPlotBottom = 40;

const char* const kColours[] = {"#d9480f", "#1971c2", "#2f9e44", "#9c36b5",
                                "#e67700", "#0c8599", "#c2255c", "#5c940d"};
// Wraps around after the eighth colour, so group 8 looks like group 0.
const char* Colour(std::size_t i) {
    return kColours[i % (sizeof kColours / sizeof *kColours)];
}
// Indexed together with kCauses and with the counts array in DeathChart, so the three must keep
// the same order.
const char* const kCauseColours[] = {"#e03131", "#f08c00", "#7048e8", "#868e96"};
const char* const kCauses[] = {"wagon", "juggernaut", "other", "cut"};

// Works in one pass over the input, so the ampersands it adds are not escaped again: "a<b" becomes
// "a&lt;b". Single quotes pass through unchanged, so an attribute holding the result needs double
// quotes.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// snprintf is bounded by the buffer, so an extremely large number is cut at 47 characters and does
// not overrun it.
std::string Num(double v, int decimals = 1) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// The tuning is added when there are several to tell apart, or when a single player's name would
// say little. Two players on one tuning are shown by player name alone.
std::string GroupName(const GroupSummary& g, const LabSummary& s) {
    return s.info.tunings.size() > 1 || s.info.players.size() == 1 ? g.player + " / " + g.tuning : g.player;
}

// A tick's text: whole numbers without decimals.
std::string Tick(double v) {
    // The tolerance absorbs rounding in the tick arithmetic, so a value a hair off 20 still prints
    // as "20", while 2.5 keeps its decimal.
    return Num(v, std::fabs(v - std::round(v)) < 1e-9 ? 0 : 1);
}

// A "nice" axis end at or above v.
double NiceMax(double v) {
    // Written as a negated test so that NaN, like zero and negative values, gives 1 and never
    // reaches the logarithm.
    if (!(v > 0)) return 1;
    // The power of ten at or below v. For v = 37 the scale is 10, the candidates run 10, 20, 25,
    // 50, and 50 is the first that reaches it.
    const double scale = std::pow(10, std::floor(std::log10(v)));
    for (double step : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (step * scale >= v) return step * scale;
    // Reached if rounding in log10 or pow leaves the scale so small that even ten times it falls
    // just short of v.
    return 10 * scale;
}

// A chart's frame: the SVG element, its title, the plot box and the value axis with five ticks.
class Chart {
public:
    static constexpr int kSteps = 5;
    // A maximum of zero or less becomes 1, so X and Y never divide by zero. Callers pass 0 with an
    // empty label for an axis they do not use; the empty label leaves out that axis's numbers and
    // caption, though the horizontal grid lines are still drawn.
    Chart(const ChartBox& box, double xMax, double yMax, const std::string& xLabel, const std::string& yLabel)
        : box_(box), xMax_(xMax > 0 ? xMax : 1), yMax_(yMax > 0 ? yMax : 1) {
        out_ << "<svg class=\"chart\" id=\"" << box.id << "\" xmlns=\"http://www.w3.org/2000/svg\" width=\""
             << box.width << "\" height=\"" << box.height << "\" viewBox=\"0 0 " << box.width << " "
             << box.height
             << "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\" stroke=\"#dee2e6\"/>\n"
             << "<text x=\"16\" y=\"26\" class=\"t\">" << Escape(box.title) << "</text>\n";
        // Five steps: every "nice" end (1, 2, 2.5, 5 times a power of ten) divides into round ticks.
        for (int i = 0; i <= kSteps; ++i) {
            // Y already works here because the box and both maxima are set in the initialiser
            // list.
            const double y = Y(yMax_ * i / kSteps);
            out_ << "<line x1=\"" << kPlotLeft << "\" x2=\"" << box.width - kPlotRight << "\" y1=\"" << y
                 << "\" y2=\"" << y << "\" stroke=\"#e9ecef\"/>\n";
            if (!yLabel.empty())
                out_ << "<text x=\"" << kPlotLeft - 6 << "\" y=\"" << y + 4
                     << "\" class=\"a\" text-anchor=\"end\">" << Tick(yMax_ * i / kSteps) << "</text>\n";
        }
        if (!xLabel.empty()) {
            for (int i = 0; i <= kSteps; ++i)
                out_ << "<text x=\"" << X(xMax_ * i / kSteps) << "\" y=\"" << box.height - kPlotBottom + 16
                     << "\" class=\"a\" text-anchor=\"middle\">" << Tick(xMax_ * i / kSteps) << "</text>\n";
            out_ << "<text x=\"" << (kPlotLeft + box.width - kPlotRight) / 2 << "\" y=\"" << box.height - 6
                 << "\" class=\"a\" text-anchor=\"middle\">" << Escape(xLabel) << "</text>\n";
        }
        if (!yLabel.empty())
            out_ << "<text x=\"14\" y=\"" << (kPlotTop + box.height - kPlotBottom) / 2
                 << "\" class=\"a\" text-anchor=\"middle\" transform=\"rotate(-90 14 "
                 << (kPlotTop + box.height - kPlotBottom) / 2 << ")\">" << Escape(yLabel) << "</text>\n";
    }
    // Maps 0 to xMax onto the plot's width and holds values outside that range at its edges. In a
    // box 560 wide the plot has 560 - 56 - 20 = 484 pixels, so half of xMax lands at 56 + 242 =
    // 298.
    double X(double v) const {
        return kPlotLeft + (box_.width - kPlotLeft - kPlotRight) * std::clamp(v / xMax_, 0.0, 1.0);
    }
    // SVG counts y downwards, so the value is subtracted from the bottom edge. In a box 320 high,
    // 0 lands at 280, the maximum at 44 and half of it at 162.
    double Y(double v) const {
        return box_.height - kPlotBottom -
               (box_.height - kPlotTop - kPlotBottom) * std::clamp(v / yMax_, 0.0, 1.0);
    }
    std::ostringstream& out() { return out_; }
    // Appends the closing tag, so call it once, after the last drawing.
    std::string Done() {
        out_ << "</svg>\n";
        return out_.str();
    }

private:
    ChartBox box_;
    double xMax_, yMax_;
    std::ostringstream out_;
};

// Draws each group's histogram as a filled, half transparent step outline, so that overlapping
// groups stay visible.
std::string DistanceChart(const ChartBox& box, const LabSummary& s) {
    double most = 0;
    std::size_t bins = 0;
    for (const GroupSummary& g : s.groups) {
        bins = std::max(bins, g.histogram.size());
        // Bars are percentages of the group's own runs, which keeps groups with different run
        // counts comparable.
        for (int c : g.histogram) most = std::max(most, 100.0 * c / static_cast<double>(g.runs));
    }
    // The distance axis ends exactly at the edge of the longest histogram's last bin; the
    // percentage axis is the one rounded up to a nice end.
    Chart chart(box, static_cast<double>(bins * s.binWidth), NiceMax(most), "distance (rails)", "% of runs");
    for (std::size_t i = 0; i < s.groups.size(); ++i) {
        const GroupSummary& g = s.groups[i];
        std::ostringstream points;
        // The outline starts and ends on the base line, so the polygon closes along it.
        points << chart.X(0) << "," << chart.Y(0);
        for (std::size_t b = 0; b < g.histogram.size(); ++b) {
            const double share = 100.0 * g.histogram[b] / static_cast<double>(g.runs);
            // Two points per bin, at its left and right edge and at the same height, make the flat
            // top of a step. With bins 50 wide, bin 2 runs from 100 to 150.
            points << " " << chart.X(static_cast<double>(b * s.binWidth)) << "," << chart.Y(share) << " "
                   << chart.X(static_cast<double>((b + 1) * s.binWidth)) << "," << chart.Y(share);
        }
        // Drops to the base line at the end of this group's own histogram, which may lie short of
        // the axis end.
        points << " " << chart.X(static_cast<double>(g.histogram.size() * s.binWidth)) << "," << chart.Y(0);
        chart.out() << "<polygon points=\"" << points.str() << "\" fill=\"" << Colour(i)
                    << "\" fill-opacity=\"0.28\" stroke=\"" << Colour(i) << "\" stroke-width=\"2\"/>\n";
        // The dashed median line reaches the top of the plot because NiceMax(most) is the same
        // value the chart was given as its maximum.
        chart.out() << "<line x1=\"" << chart.X(g.distance.median) << "\" x2=\"" << chart.X(g.distance.median)
                    << "\" y1=\"" << chart.Y(0) << "\" y2=\"" << chart.Y(NiceMax(most)) << "\" stroke=\""
                    << Colour(i) << "\" stroke-width=\"2\" stroke-dasharray=\"5 4\"/>\n";
    }
    return chart.Done();
}

// A bar's caption: right of the bar where it fits, else left of it, else inside at its start.
std::string Caption(const std::string& text, double x0, double x1, double y, double right) {
    // SVG text cannot be measured here, so the width is estimated from the byte count of the
    // unescaped text.
    const double width = 6.2 * static_cast<double>(text.size());  // about 11 px sans-serif
    double x = x1 + 6;
    const char* anchor = "start";
    // With 20 characters the estimate is 124 pixels. For a bar ending at 450 and a right limit of
    // 540, 456 + 124 = 580 does not fit, so the text goes left and ends 6 pixels before the bar.
    // That in turn needs x0 to be at least 186, or the text would cross the plot's left edge at 56
    // and is put inside the bar instead.
    if (x + width > right) {
        x = x0 - 6;
        anchor = "end";
        if (x - width < kPlotLeft) {
            x = x0 + 4;
            anchor = "start";
        }
    }
    std::ostringstream out;
    out << "<text x=\"" << x << "\" y=\"" << y << "\" class=\"a\" text-anchor=\"" << anchor << "\">"
        << Escape(text) << "</text>\n";
    return out.str();
}

// One horizontal bar per group from p10 to p90, a tick at the median, the median written beside it.
std::string SpreadChart(const ChartBox& box, const LabSummary& s, Spread GroupSummary::*measure,
                        const std::string& unit) {
    // The axis must hold the largest p90 over the groups. The member pointer chooses which Spread
    // is drawn, so one function serves seconds, coins and level.
    double top = 0;
    for (const GroupSummary& g : s.groups) top = std::max(top, (g.*measure).p90);
    // The vertical axis has no values: rows are placed in pixels, not through Y.
    Chart chart(box, NiceMax(top), 0, unit, "");
    // Counting at least one row avoids a division by zero when there are no groups.
    const double rowH = (box.height - kPlotTop - kPlotBottom) /
                        static_cast<double>(std::max<std::size_t>(s.groups.size(), 1));
    for (std::size_t i = 0; i < s.groups.size(); ++i) {
        const Spread& v = s.groups[i].*measure;
        // The bar takes the middle 60 percent of its row: with four groups in a plot 236 high, a
        // row is 59 pixels and the bar 35.4. It never gets thinner than 4 pixels, even if many
        // groups then crowd each other.
        const double y = kPlotTop + rowH * i + rowH * 0.2, h = std::max(rowH * 0.6, 4.0);
        // At least 3 pixels wide, so a group whose p10 and p90 coincide still shows.
        const double x0 = chart.X(v.p10), x1 = std::max(chart.X(v.p90), x0 + 3);
        // The median mark is 3 pixels wide, shifted by 1.5 to centre it on the value, and sticks
        // out 3 pixels above and below the bar.
        chart.out() << "<rect x=\"" << x0 << "\" y=\"" << y << "\" width=\"" << x1 - x0 << "\" height=\"" << h
                    << "\" fill=\"" << Colour(i) << "\" fill-opacity=\"0.55\"/>\n"
                    << "<rect x=\"" << chart.X(v.median) - 1.5 << "\" y=\"" << y - 3
                    << "\" width=\"3\" height=\"" << h + 6 << "\" fill=\"" << Colour(i) << "\"/>\n"
                    << Caption(GroupName(s.groups[i], s) + ": " + Num(v.median), x0, x1, y + h / 2 + 4,
                               box.width - kPlotRight);
    }
    return chart.Done();
}

// Draws one stacked bar per group on a fixed scale of 0 to 100 percent, split by how its runs
// ended.
std::string DeathChart(const ChartBox& box, const LabSummary& s) {
    Chart chart(box, 100, 0, "% of runs", "");
    const double rowH = (box.height - kPlotTop - kPlotBottom) /
                        static_cast<double>(std::max<std::size_t>(s.groups.size(), 1));
    for (std::size_t i = 0; i < s.groups.size(); ++i) {
        const GroupSummary& g = s.groups[i];
        // Same order as kCauses and kCauseColours, which the inner loop reads with the same index.
        const int counts[] = {g.wagonDeaths, g.juggernautDeaths, g.otherDeaths, g.cutRuns};
        const double y = kPlotTop + rowH * i + rowH * 0.3, h = std::max(rowH * 0.5, 4.0);
        // Where the next piece starts, in percent. With 60 wagon, 30 juggernaut and 10 cut runs
        // out of 100, the pieces cover 0 to 60, 60 to 90 and 90 to 100.
        double at = 0;
        for (int c = 0; c < 4; ++c) {
            const double share = 100.0 * counts[c] / static_cast<double>(g.runs);
            // A cause that did not occur gets no rectangle; the pieces after it simply follow on.
            if (share <= 0) continue;
            // The width is the difference of two mapped positions, so neighbouring pieces meet
            // without a gap. The title element gives the cause and share as a tooltip.
            chart.out() << "<rect x=\"" << chart.X(at) << "\" y=\"" << y << "\" width=\""
                        << chart.X(at + share) - chart.X(at) << "\" height=\"" << h << "\" fill=\""
                        << kCauseColours[c] << "\"><title>" << kCauses[c] << " " << Num(share)
                        << "%</title></rect>\n";
            at += share;
        }
        chart.out() << "<text x=\"" << kPlotLeft << "\" y=\"" << y - 4 << "\" class=\"a\">"
                    << Escape(GroupName(g, s)) << "</text>\n";
    }
    // The legend sits beside the chart's title, above the plot, with entries 84 pixels apart
    // starting at x = 220.
    for (int c = 0; c < 4; ++c)
        chart.out() << "<rect x=\"" << 220 + c * 84 << "\" y=\"14\" width=\"10\" height=\"10\" fill=\""
                    << kCauseColours[c] << "\"/><text x=\"" << 234 + c * 84 << "\" y=\"23\" class=\"a\">"
                    << kCauses[c] << "</text>\n";
    return chart.Done();
}

// Skins owned after n runs, buying the cheapest first at the group's mean coins per run.
std::string SkinChart(const ChartBox& box, const LabSummary& s) {
    // Finds the axis ends first: the largest run count at which some skin is affordable, and the
    // longest skin list. Marks without a run count are left out of the first.
    long long last = 0;
    std::size_t skins = 0;
    for (const GroupSummary& g : s.groups) {
        skins = std::max(skins, g.skins.size());
        for (const SkinMark& m : g.skins)
            if (m.runs) last = std::max(last, *m.runs);
    }
    // At least 1, for the case that no group can afford a single skin.
    const double xMax = NiceMax(static_cast<double>(std::max(last, 1LL)));
    Chart chart(box, xMax, NiceMax(static_cast<double>(skins)), "runs played", "skins affordable");
    for (std::size_t i = 0; i < s.groups.size(); ++i) {
        std::ostringstream points;
        points << chart.X(0) << "," << chart.Y(0);
        int owned = 0;
        // Climbs one step per skin. Marks at 3 and 10 runs give (3,0), (3,1), (10,1), (10,2):
        // along to the purchase, then straight up.
        for (const SkinMark& m : s.groups[i].skins) {
            // The marks come cheapest first, so once one is out of reach the dearer ones after it
            // are too, and the curve stops climbing.
            if (!m.runs) break;
            points << " " << chart.X(static_cast<double>(*m.runs)) << "," << chart.Y(owned) << " "
                   << chart.X(static_cast<double>(*m.runs)) << "," << chart.Y(owned + 1);
            ++owned;
        }
        // Carries the last count flat to the right edge, so curves that stop climbing early still
        // span the chart.
        points << " " << chart.X(xMax) << "," << chart.Y(owned);
        chart.out() << "<polyline points=\"" << points.str() << "\" fill=\"none\" stroke=\"" << Colour(i)
                    << "\" stroke-width=\"3\"/>\n";
    }
    return chart.Done();
}

// Escapes its argument, so callers pass plain text; text escaped beforehand would show its
// entities on the page.
std::string Cell(const std::string& v) {
    return "<td>" + Escape(v) + "</td>";
}

// Writes up to three tables: the runs, then the skins if the first group lists some, then the
// paired differences if there are any. Except for the coloured key and the skin prices, values go
// through Cell or Escape.
std::string Tables(const LabSummary& s) {
    std::ostringstream out;
    out << "<h2>Runs</h2>\n<table><tr><th>player</th><th>tuning</th><th>runs</th><th>distance p10</th>"
           "<th>median</th><th>p90</th><th>seconds</th><th>boosts/min</th><th>coins/run</th><th>continues</"
           "th>"
           "<th>wagon</th><th>juggernaut</th><th>other</th><th>cut</th><th>level</th></tr>\n";
    for (std::size_t i = 0; i < s.groups.size(); ++i) {
        const GroupSummary& g = s.groups[i];
        // The coloured square uses the same index as the charts, so a row can be matched to its
        // curve or bar.
        out << "<tr><td><span class=\"k\" style=\"background:" << Colour(i) << "\"></span>"
            << Escape(g.player) << "</td>" << Cell(g.tuning) << Cell(std::to_string(g.runs))
            << Cell(Num(g.distance.p10, 0)) << Cell(Num(g.distance.median)) << Cell(Num(g.distance.p90, 0))
            << Cell(Num(g.seconds.median)) << Cell(Num(g.boostsPerMinute, 2)) << Cell(Num(g.coins.mean))
            << Cell(Num(g.continuesPerRun, 2)) << Cell(std::to_string(g.wagonDeaths))
            << Cell(std::to_string(g.juggernautDeaths)) << Cell(std::to_string(g.otherDeaths))
            << Cell(std::to_string(g.cutRuns)) << Cell(Num(g.level.median)) << "</tr>\n";
    }
    out << "</table>\n";
    if (!s.groups.empty() && !s.groups.front().skins.empty()) {
        out << "<h2>Runs to afford the skins</h2>\n<p>Cheapest first, at the mean coins per run; the last "
               "column is every skin.</p>\n<table><tr><th>player</th><th>tuning</th>";
        // The column heads are the first group's prices, while the rows below print their own
        // marks in order. The columns line up as long as the groups list the same skins in the
        // same order.
        for (const SkinMark& m : s.groups.front().skins) out << "<th>" << m.price << "</th>";
        out << "</tr>\n";
        for (const GroupSummary& g : s.groups) {
            out << "<tr>" << Cell(g.player) << Cell(g.tuning);
            // A mark without a run count is a skin the group's mean income never pays for.
            for (const SkinMark& m : g.skins) out << Cell(m.runs ? std::to_string(*m.runs) : "never");
            out << "</tr>\n";
        }
        out << "</table>\n";
    }
    // The heading reads tunings 0 and 1, so differences may be filled only when there are at least
    // two tunings. It also fixes the sign: a positive mean says the second tuning gave more.
    if (!s.differences.empty()) {
        out << "<h2>" << Escape(s.info.tunings[1].name) << " minus " << Escape(s.info.tunings[0].name)
            << " on the same "
               "seeds</h2>\n<table><tr><th>player</th><th>measure</th><th>pairs</th><th>mean</th>"
               "<th>95% interval</th></tr>\n";
        // low and high form one interval: high is read whenever low is set, so they must be set
        // together.
        for (const PairedDifference& d : s.differences)
            out << "<tr>" << Cell(d.player) << Cell(d.measure) << Cell(std::to_string(d.pairs))
                << Cell(Num(d.mean))
                << Cell(d.low ? "[" + Num(*d.low) + ", " + Num(*d.high) + "]" : "too few pairs") << "</tr>\n";
        out << "</table>\n";
    }
    return out.str();
}

}  // namespace

std::vector<ChartBox> ReportCharts() {
    // ReportHtml compares these ids to choose what to draw. An id added here needs a branch there,
    // or its box stays empty.
    static const char* const ids[][2] = {{"distance", "Distance"},
                                         {"seconds", "Run length (p10 to p90, median marked)"},
                                         {"coins", "Coins per run (p10 to p90, median marked)"},
                                         {"deaths", "Deaths by cause"},
                                         {"skins", "Skin affordability"},
                                         {"level", "Level reached (p10 to p90, median marked)"}};
    std::vector<ChartBox> boxes;
    for (std::size_t i = 0; i < sizeof ids / sizeof *ids; ++i) {
        // Fills two columns row by row. Chart 3 is in column 1, row 1, so its left is 24 + 584 =
        // 608 and its top 24 + 120 + 344 = 488.
        const int col = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        boxes.push_back({ids[i][0], ids[i][1], kMargin + col * (kChartW + kGap),
                         kMargin + kHeader + row * (kChartH + kGap), kChartW, kChartH});
    }
    return boxes;
}

// Builds the whole page as one string, with its styles inline. The header, charts and main part
// are positioned absolutely, so none of them pushes another down and the offsets here must leave
// room for each.
std::string ReportHtml(const LabSummary& s) {
    const std::vector<ChartBox> boxes = ReportCharts();
    // The last box lies in the lowest row, so its bottom plus a gap is where the tables can start:
    // 832 + 320 + 24 = 1176.
    const int chartsBottom = boxes.back().top + kChartH + kGap;
    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>trundlo balance "
           "lab</title>\n"
        << "<style>\nbody{margin:0;font:14px/1.4 sans-serif;color:#212529;background:#f8f9fa}\n"
        << "header{position:absolute;left:" << kMargin << "px;top:" << kMargin
        << "px;width:" << kReportWidth - 2 * kMargin << "px;height:" << kHeader - 12
        << "px;overflow:hidden}\n"
        << "h1{font-size:22px;margin:0 0 4px}h2{font-size:17px;margin:20px 0 6px}\n"
        << ".chart{position:absolute}\n.t{font:bold 15px sans-serif;fill:#212529}.a{font:11px "
           "sans-serif;fill:#495057}\n"
        << "main{position:absolute;left:" << kMargin << "px;top:" << chartsBottom
        << "px;width:" << kReportWidth - 2 * kMargin << "px;padding-bottom:24px}\n"
        << "table{border-collapse:collapse;background:#fff}td,th{border:1px solid #dee2e6;padding:3px 8px;"
           "text-align:right}td:first-child,td:nth-child(2),th{text-align:left}\n"
        << ".k{display:inline-block;width:10px;height:10px;margin-right:6px}\n.l{margin-right:14px}\n"
        << "</style></head><body>\n<header><h1>trundlo balance lab</h1>\n<div>";
    // The total comes from the summary's own count and is not multiplied out from the seeds,
    // players and tunings named after it.
    std::size_t played = s.runsPlayed;
    out << played << " runs: " << s.info.runs << " seeds from seed " << s.info.seed << " for each of "
        << s.info.players.size() << " player(s) and " << s.info.tunings.size()
        << " tuning(s); runs stop after " << Num(s.info.maxSeconds, 0) << " s of play.</div>\n<div>";
    // The legend for the charts: same index, colour and group name as they use.
    for (std::size_t i = 0; i < s.groups.size(); ++i)
        out << "<span class=\"l\"><span class=\"k\" style=\"background:" << Colour(i) << "\"></span>"
            << Escape(GroupName(s.groups[i], s)) << "</span>";
    out << "</div></header>\n";
    // The wrapper puts the chart at its place on the page; coordinates inside the SVG start again
    // from its own corner.
    for (const ChartBox& b : boxes) {
        out << "<div style=\"position:absolute;left:" << b.left << "px;top:" << b.top << "px\">";
        if (b.id == "distance") out << DistanceChart(b, s);
        // The three spread charts differ just in the member they read and the unit they print.
        if (b.id == "seconds") out << SpreadChart(b, s, &GroupSummary::seconds, "seconds of play");
        if (b.id == "coins") out << SpreadChart(b, s, &GroupSummary::coins, "coins");
        if (b.id == "deaths") out << DeathChart(b, s);
        if (b.id == "skins") out << SkinChart(b, s);
        if (b.id == "level") out << SpreadChart(b, s, &GroupSummary::level, "level");
        out << "</div>\n";
    }
    out << "<main>\n" << Tables(s) << "</main>\n</body></html>\n";
    return out.str();
}

}  // namespace lab
