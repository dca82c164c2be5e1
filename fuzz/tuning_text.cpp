// libFuzzer target: the developer panel's text rules over any typing. A number read is finite; what the
// panel shows for a value reads back to that value (two decimals for a scalar, whole numbers in a table);
// a table always has one element per ","-separated piece.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devpanel/TuningText.h"

namespace {

void Broken(const std::string& what, std::string_view text) {
    std::fprintf(stderr, "panel text property broken: %s (for '%.*s')\n", what.c_str(),
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

void CheckScalar(float v, std::string_view text) {
    if (!std::isfinite(v)) Broken("a non-finite number was read", text);
    const std::optional<float> shown = tuningtext::ParseFloat(tuningtext::FormatF2(v));
    if (!shown) Broken("the two-decimal form does not read back", text);
    const double tolerance = std::max(0.0051, std::fabs(static_cast<double>(v)) * 1e-6);
    if (std::fabs(static_cast<double>(*shown) - v) > tolerance) Broken("the two-decimal form drifts", text);
    const std::optional<float> whole = tuningtext::ParseFloat(tuningtext::FormatF0(v));
    if (!whole) Broken("the whole-number form does not read back", text);
    const float rounded = static_cast<float>(std::round(static_cast<double>(v)));
    if (*whole != rounded && !(*whole == 0 && rounded == 0)) Broken("the whole-number form drifts", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    if (const std::optional<float> v = tuningtext::ParseFloat(text)) CheckScalar(*v, text);
    if (const std::optional<int> i = tuningtext::ParseInt(text)) {
        if (tuningtext::ParseInt(std::to_string(*i)) != *i) Broken("an integer does not read back", text);
    }
    // The table commit: one element per piece, every element read up to the first piece that fails.
    const std::vector<std::string_view> pieces = tuningtext::SplitPieces(text);
    if (pieces.size() != static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1)
        Broken("a piece per comma-separated part", text);
    std::vector<float> table;
    for (std::string_view piece : pieces) {
        const std::optional<float> v = tuningtext::ParseFloat(piece);
        if (!v) break;
        CheckScalar(*v, piece);
        table.push_back(*v);
    }
    if (table.size() == pieces.size()) {
        const std::string shown = tuningtext::FormatArray(table);
        const std::vector<std::string_view> back = tuningtext::SplitPieces(shown);
        if (back.size() != table.size()) Broken("a shown table reads back another size", text);
    }
    return 0;
}
