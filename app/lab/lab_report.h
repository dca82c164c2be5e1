// The lab's HTML report: one self-contained page (no network, no scripts) with its charts drawn as inline
// SVG at fixed places, then the table. The places are fixed so that a picture of the page can be checked
// chart by chart.
#pragma once
#include <string>
#include <vector>

#include "app/lab/lab_summary.h"

namespace lab {

// A chart's box on the page, in CSS pixels from the page's top left corner.
struct ChartBox {
    std::string id;
    std::string title;
    int left = 0, top = 0, width = 0, height = 0;
};

std::vector<ChartBox> ReportCharts();
// The page is laid out for this width (CSS pixels).
inline constexpr int kReportWidth = 1192;

std::string ReportHtml(const LabSummary& summary);

}  // namespace lab
