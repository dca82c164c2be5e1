// The lab's text table for standard output: one line per player and tuning, then the skins, then the
// paired differences of a comparison.
#pragma once
#include <string>

#include "app/lab/lab_summary.h"

namespace lab {

std::string SummaryTable(const LabSummary& summary);

}  // namespace lab
