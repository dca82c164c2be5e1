// Name table over DataControl's tuning statics, generated from the tuning table.
#include "app/tuning_registry.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <vector>

#include "data/DataControl.h"
#include "devpanel/TuningText.h"

namespace app {
namespace {

// One tuning value of the table: a scalar, a list, or a per-level table addressed as NAME_<level>.
struct Entry {
    const char* name;
    float* scalar = nullptr;
    std::vector<float>* list = nullptr;
    tuning::FloatRows* rows = nullptr;
};

Entry Make(const char* name, float& v) {
    return {name, &v, nullptr, nullptr};
}
Entry Make(const char* name, std::vector<float>& v) {
    return {name, nullptr, &v, nullptr};
}
Entry Make(const char* name, tuning::FloatRows& v) {
    return {name, nullptr, nullptr, &v};
}

const std::vector<Entry>& Entries() {
#define TRUNDLO_REGISTRY_ENTRY(NAME, ...) Make(#NAME, DataControl::NAME),
    static const std::vector<Entry> entries{TRUNDLO_PANEL_TUNING(TRUNDLO_REGISTRY_ENTRY)};
#undef TRUNDLO_REGISTRY_ENTRY
    return entries;
}

// The level row `name` stands for in a per-level table: NAME_ then digits, read without throwing (an
// index too long for any integer is simply no row).
std::vector<float>* LevelRow(const Entry& e, const std::string& name) {
    const std::string prefix = std::string(e.name) + "_";
    if (name.rfind(prefix, 0) != 0 || name.size() <= prefix.size()) return nullptr;
    const std::string_view index = std::string_view(name).substr(prefix.size());
    std::size_t i = 0;
    const auto [end, ec] = std::from_chars(index.data(), index.data() + index.size(), i, 10);
    if (ec != std::errc() || end != index.data() + index.size()) return nullptr;
    return i < e.rows->size() ? &(*e.rows)[i] : nullptr;
}

// The list `name` stands for, and whether it is a level row.
std::vector<float>* List(const std::string& name, bool& levelRow) {
    for (const Entry& e : Entries()) {
        if (e.list && name == e.name) {
            levelRow = false;
            return e.list;
        }
        if (e.rows) {
            if (std::vector<float>* row = LevelRow(e, name)) {
                levelRow = true;
                return row;
            }
        }
    }
    return nullptr;
}

float* Scalar(const std::string& name) {
    for (const Entry& e : Entries())
        if (e.scalar && name == e.name) return e.scalar;
    return nullptr;
}

std::string Format(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

std::optional<std::string> GetTuning(const std::string& name) {
    if (const float* s = Scalar(name)) return Format(*s);
    bool levelRow = false;
    if (std::vector<float>* t = List(name, levelRow)) {
        std::string out;
        for (std::size_t i = 0; i < t->size(); ++i) out += (i ? "," : "") + Format((*t)[i]);
        return out;
    }
    return std::nullopt;
}

std::string SetTuning(const std::string& name, const std::string& value) {
    if (float* s = Scalar(name)) {
        const std::optional<float> v = tuningtext::ParseFloat(value);
        if (!v) return "not a number for " + name + ": " + value;
        *s = *v;
        return "";
    }
    bool levelRow = false;
    std::vector<float>* t = List(name, levelRow);
    if (!t) return "unknown tuning value '" + name + "'";
    // The panel's own reading of a list, but strict: a script line that does not parse is an error.
    std::vector<float> parsed;
    for (std::string_view piece : tuningtext::SplitPieces(value)) {
        const std::optional<float> v = tuningtext::ParseFloat(piece);
        if (!v) return "not a list of numbers for " + name + ": " + value;
        parsed.push_back(*v);
    }
    *t = std::move(parsed);
    // As the panel's commit does: the rails read the cumulative rows.
    if (levelRow) DataControl::SetupWagonPatternRate();
    return "";
}

}  // namespace app
