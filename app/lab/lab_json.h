// The lab's JSON lines: one object per run, then {"summary": ...} with what was asked (so shards can be
// checked and merged) and what the runs add up to.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/lab/lab_summary.h"

namespace lab {

// The text with every byte that is not valid UTF-8 replaced (U+FFFD), as the JSON lines will carry it.
std::string ValidText(const std::string& text);

std::string RunLine(const RunResult& run);
// A line written by RunLine; nothing, with error set, for anything else.
std::optional<RunResult> ParseRunLine(const std::string& line, std::string& error);

// shard: "I/N" of the file's runs ("1/1" for a whole lab).
std::string SummaryLine(const LabSummary& summary, const std::string& shard);

// A --json file read back: its runs and the lab it came from.
struct LabFile {
    std::vector<RunResult> runs;
    LabInfo info;
    std::string shard;
};
std::optional<LabFile> ReadLabFile(const std::string& path, std::string& error);

}  // namespace lab
