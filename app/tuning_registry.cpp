// Name table over DataControl's tuning statics.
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

struct Scalar {
    const char* name;
    float* value;
};

const Scalar kScalars[] = {
    {"PLAYER_MAX_SPEED", &DataControl::PLAYER_MAX_SPEED},
    {"PLAYER_INITIAL_SPEED", &DataControl::PLAYER_INITIAL_SPEED},
    {"BOOST_SPEED", &DataControl::BOOST_SPEED},
    {"ZERO_MAX_TIME", &DataControl::ZERO_MAX_TIME},
    {"BREAK_RATIO", &DataControl::BREAK_RATIO},
    {"FEVER_STACK_CAPACITY", &DataControl::FEVER_STACK_CAPACITY},
    {"FEVER_STACK_PER_SECOND", &DataControl::FEVER_STACK_PER_SECOND},
    {"FEVER_STACK_LOSS_PER_SECOND", &DataControl::FEVER_STACK_LOSS_PER_SECOND},
    {"FEVER_RUNTIME", &DataControl::FEVER_RUNTIME},
    {"ENEMY_MIN_SPEED", &DataControl::ENEMY_MIN_SPEED},
    {"ENEMY_MAX_SPEED", &DataControl::ENEMY_MAX_SPEED},
    {"GAME_OVER_DELAY", &DataControl::GAME_OVER_DELAY},
    {"COIN_WAGON_APPEAR_DELAY", &DataControl::COIN_WAGON_APPEAR_DELAY},
    {"JUGGERNAUT_SPEED", &DataControl::JUGGERNAUT_SPEED},
};

std::vector<float>* Table(const std::string& name) {
    if (name == "RAIL_APPEAR_RATE") return &DataControl::RAIL_APPEAR_RATE;
    if (name == "LEVEL_INTERVAL_PER_RAIL") return &DataControl::LEVEL_INTERVAL_PER_RAIL;
    const std::string prefix = "WAGON_PATTERN_RATE_";
    if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size()) {
        // Digits only, read without throwing: an index too long for any integer is simply no row.
        const std::string_view index = std::string_view(name).substr(prefix.size());
        std::size_t i = 0;
        const auto [end, ec] = std::from_chars(index.data(), index.data() + index.size(), i, 10);
        if (ec != std::errc() || end != index.data() + index.size()) return nullptr;
        if (i < DataControl::WAGON_PATTERN_RATE.size()) return &DataControl::WAGON_PATTERN_RATE[i];
    }
    return nullptr;
}

bool IsPatternRow(const std::vector<float>* table) {
    const auto& rows = DataControl::WAGON_PATTERN_RATE;
    return !rows.empty() && table >= rows.data() && table < rows.data() + rows.size();
}

std::string Format(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

std::optional<std::string> GetTuning(const std::string& name) {
    for (const auto& s : kScalars) {
        if (name == s.name) return Format(*s.value);
    }
    if (std::vector<float>* t = Table(name)) {
        std::string out;
        for (std::size_t i = 0; i < t->size(); ++i) out += (i ? "," : "") + Format((*t)[i]);
        return out;
    }
    return std::nullopt;
}

std::string SetTuning(const std::string& name, const std::string& value) {
    for (const auto& s : kScalars) {
        if (name != s.name) continue;
        const std::optional<float> v = tuningtext::ParseFloat(value);
        if (!v) return "not a number for " + name + ": " + value;
        *s.value = *v;
        return "";
    }
    std::vector<float>* t = Table(name);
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
    if (IsPatternRow(t)) DataControl::SetupWagonPatternRate();
    return "";
}

}  // namespace app
