// Tuning files: a JSON object of tuning values by their names (the names the developer panel and the
// headless driver's `get`/`set` use), arrays as arrays. A file names only what it changes; every other
// value keeps its launch default. The per-level pattern table is WAGON_PATTERN_RATE (an array of rows) or
// one row at a time as WAGON_PATTERN_RATE_<level>.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "data/TuningTable.h"

namespace tuning {

// Every value the panel shows, held apart from the live tuning set.
struct TuningValues {
#define TRUNDLO_TUNING_VALUE_FIELD(NAME, ...) types::NAME NAME = defaults::NAME();
    TRUNDLO_PANEL_TUNING(TRUNDLO_TUNING_VALUE_FIELD)
#undef TRUNDLO_TUNING_VALUE_FIELD

    // What DataControl holds now.
    static TuningValues Current();
    // Writes every value into DataControl and rebuilds the cumulative pattern rows the rails draw from.
    void Apply() const;
    bool operator==(const TuningValues&) const = default;
};

// What reading a tuning file gave: the values, or an error naming the file and, for a bad entry, its key.
struct TuningFileRead {
    std::optional<TuningValues> values;
    std::string error;
    std::string key;  // the offending name, when one entry is at fault
};

// The launch defaults overwritten by the file's entries. An unknown name, a value of the wrong type (a
// number where an array belongs, a string, a number that is not finite), a pattern row past the last
// level, a file that cannot be read or is not one JSON object: an error, and nothing is taken.
TuningFileRead ReadTuningText(const std::string& text);
TuningFileRead ReadTuningFile(const std::filesystem::path& path);

// Every value as a tuning file (pretty-printed, numbers in their shortest exact form: 0.1 reads 0.1).
std::string TuningText(const TuningValues& values);
// Writes it atomically (a temporary file renamed over the target); false with error set on failure.
bool WriteTuningFile(const TuningValues& values, const std::filesystem::path& path, std::string& error);

}  // namespace tuning
