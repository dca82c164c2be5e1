// Reading and writing tuning files. The one file of the game layer that includes the JSON library.
#include "data/TuningFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "data/DataControl.h"

namespace tuning {
namespace {

using json = nlohmann::ordered_json;

// A float as the double that prints as its shortest decimal form, so 0.1f is written 0.1, not
// 0.10000000149011612.
double Printable(float v) {
    char buf[32];
    // Without a precision, to_chars writes the fewest digits that read back as the same float. It
    // adds no terminator, and the buffer has room to spare for the one strtod needs.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

json ToJson(float v) {
    return Printable(v);
}
json ToJson(const FloatList& v) {
    json out = json::array();
    for (float x : v) out.push_back(Printable(x));
    return out;
}
json ToJson(const FloatRows& v) {
    json out = json::array();
    for (const FloatList& row : v) out.push_back(ToJson(row));
    return out;
}

// A finite number that fits a float.
std::optional<float> Number(const json& v) {
    // Strings and booleans stop here, so "5" or true is refused instead of being converted.
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // Checked while still a double, because converting a value outside float's range is undefined.
    // The limit sits just under the largest float, about 3.403e38, so 1e39 is refused.
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) return std::nullopt;
    return static_cast<float>(d);
}

// One bad element rejects the whole list, while an empty array is accepted as an empty list.
std::optional<FloatList> List(const json& v) {
    if (!v.is_array()) return std::nullopt;
    FloatList out;
    for (const json& x : v) {
        const std::optional<float> f = Number(x);
        if (!f) return std::nullopt;
        out.push_back(*f);
    }
    return out;
}

// Reads one entry into its target; the complaint, or an empty text.
std::string Read(const json& v, float& target) {
    const std::optional<float> f = Number(v);
    if (!f) return "must be a finite number";
    target = *f;
    return "";
}
std::string Read(const json& v, FloatList& target) {
    std::optional<FloatList> list = List(v);
    if (!list) return "must be an array of finite numbers";
    target = std::move(*list);
    return "";
}
std::string Read(const json& v, FloatRows& target) {
    if (!v.is_array()) return "must be an array of rows (arrays of finite numbers)";
    // Filled aside and moved over at the end, so a bad later row leaves the target as it was. Row
    // lengths are not checked.
    FloatRows rows;
    for (const json& row : v) {
        std::optional<FloatList> list = List(row);
        if (!list) return "must be an array of rows (arrays of finite numbers)";
        rows.push_back(std::move(*list));
    }
    target = std::move(rows);
    return "";
}

// NAME_<level> of a per-level table: the level, or nothing when `key` is not one of its rows.
std::optional<std::size_t> LevelOf(const std::string& key, const char* name) {
    const std::string prefix = std::string(name) + "_";
    if (key.rfind(prefix, 0) != 0 || key.size() == prefix.size()) return std::nullopt;
    std::size_t level = 0;
    const char* first = key.data() + prefix.size();
    const char* last = key.data() + key.size();
    // Only digits get through: WAGON_PATTERN_RATE_3 gives 3, while _-1 and _3x give nothing. A
    // number too large for size_t comes back as an error in ec.
    const auto [end, ec] = std::from_chars(first, last, level, 10);
    if (ec != std::errc() || end != last) return std::nullopt;
    return level;
}

TuningFileRead Fail(std::string error, std::string key = "") {
    TuningFileRead out;
    out.error = std::move(error);
    out.key = std::move(key);
    return out;
}

}  // namespace

TuningValues TuningValues::Current() {
    TuningValues v;
// Expands to one assignment per panel line of the table, so a new line there is carried along
// without a change here.
#define TRUNDLO_TUNING_CURRENT(NAME, ...) v.NAME = DataControl::NAME;
    TRUNDLO_PANEL_TUNING(TRUNDLO_TUNING_CURRENT)
#undef TRUNDLO_TUNING_CURRENT
    return v;
}

void TuningValues::Apply() const {
// WAGON_PATTERN_RATE_SUM is not a panel value and so is not copied; it has to be rebuilt after the
// new rates are in place.
#define TRUNDLO_TUNING_APPLY(NAME, ...) DataControl::NAME = NAME;
    TRUNDLO_PANEL_TUNING(TRUNDLO_TUNING_APPLY)
#undef TRUNDLO_TUNING_APPLY
    DataControl::SetupWagonPatternRate();
}

TuningFileRead ReadTuningText(const std::string& text) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        return Fail(std::string("not JSON: ") + e.what());
    }
    if (!doc.is_object()) return Fail("not a JSON object of tuning values by name");
    TuningValues values;
    // Rows given one by one land after a whole table, whatever their order in the file.
    std::vector<std::pair<std::string, const json*>> rows;
    // The pointers gathered in rows refer into doc, which therefore must stay unmodified until the
    // second loop has finished.
    for (const auto& [key, value] : doc.items()) {
        // Stays as the complaint when no name matches; a match replaces it with Read's answer,
        // which is empty on success.
        std::string why = "unknown tuning value";
        bool known = false;
// The field's type selects the Read overload: a number, a list or a table of rows.
#define TRUNDLO_TUNING_READ(NAME, ...)  \
    if (!known && key == #NAME) {       \
        known = true;                   \
        why = Read(value, values.NAME); \
    }
        TRUNDLO_PANEL_TUNING(TRUNDLO_TUNING_READ)
#undef TRUNDLO_TUNING_READ
        if (!known && LevelOf(key, "WAGON_PATTERN_RATE")) {
            known = true;
            why.clear();
            // Only the name has been checked so far. The level and the contents wait for the
            // second loop, since a whole table later in the file may change how many levels there
            // are.
            rows.emplace_back(key, &value);
        }
        if (!known || !why.empty()) return Fail("\"" + key + "\" " + why, key);
    }
    for (const auto& [key, value] : rows) {
        // The first loop kept only keys LevelOf accepts, so the optional holds a value. The
        // default table has ten rows, making _9 the last level; if the file supplies a two-row
        // table, _1 replaces its second row and _2 is an error.
        const std::size_t level = *LevelOf(key, "WAGON_PATTERN_RATE");
        if (level >= values.WAGON_PATTERN_RATE.size())
            return Fail("\"" + key + "\" names a level past the last of WAGON_PATTERN_RATE", key);
        const std::string why = Read(*value, values.WAGON_PATTERN_RATE[level]);
        if (!why.empty()) return Fail("\"" + key + "\" " + why, key);
    }
    TuningFileRead out;
    out.values = std::move(values);
    return out;
}

TuningFileRead ReadTuningFile(const std::filesystem::path& path) {
    // Cleared so that an older failure is not reported as this one; if the stream fails without
    // setting it, the message falls back to ENOENT.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path.string() + ": cannot be read (" + std::strerror(errno ? errno : ENOENT) + ")");
    std::ostringstream text;
    text << in.rdbuf();
    TuningFileRead read = ReadTuningText(text.str());
    if (!read.values) read.error = path.string() + ": " + read.error;
    return read;
}

std::string TuningText(const TuningValues& values) {
    // The ordered JSON type keeps insertion order, so the names come out in the order of the panel
    // table.
    json doc = json::object();
#define TRUNDLO_TUNING_WRITE(NAME, ...) doc[#NAME] = ToJson(values.NAME);
    TRUNDLO_PANEL_TUNING(TRUNDLO_TUNING_WRITE)
#undef TRUNDLO_TUNING_WRITE
    return doc.dump(2) + "\n";
}

bool WriteTuningFile(const TuningValues& values, const std::filesystem::path& path, std::string& error) {
    // Placed beside the target so the rename stays within one directory. Until that rename
    // succeeds, an existing target keeps its old contents.
    const std::filesystem::path temporary = path.string() + ".part";
    {
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) out << TuningText(values);
        // Forces buffered text out so that a failed write shows in the stream's state before the
        // rename. The enclosing block then closes the file first.
        if (out) out.flush();
        if (!out) {
            error = temporary.string() + ": cannot be written (" + std::strerror(errno ? errno : EIO) + ")";
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = path.string() + ": cannot be written (" + ec.message() + ")";
        // Reuses ec, so the message above has to be built before this call overwrites the reason.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace tuning
