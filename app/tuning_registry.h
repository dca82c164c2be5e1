// Tuning values by name, for the headless driver's `get` and `set`: the scalars, the per-level tables
// and the pattern rows WAGON_PATTERN_RATE_0 ... _9, written the way the developer panel shows them
// (arrays as "5,8,12").
#pragma once
#include <optional>
#include <string>

namespace app {

// The value's text, or nothing for an unknown name.
std::optional<std::string> GetTuning(const std::string& name);
// Sets it; returns an error message (empty on success) for an unknown name or a value that is not a
// finite number (or a list of them).
std::string SetTuning(const std::string& name, const std::string& value);

}  // namespace app
