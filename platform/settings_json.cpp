// Reading the settings file. The one file that includes the JSON library (it is slow to compile).
// Needs nlohmann_json (ordered, comments allowed) and the table in settings_fields.h.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/settings.h"
#include "platform/settings_fields.h"
#include "platform/web.h"

namespace platform {
namespace {

// Ordered, so that problems are reported in the file's own order.
using json = nlohmann::ordered_json;

// Applies one key; returns the complaint about it, or an empty text.
std::string Apply(Settings& settings, const SettingField& field, const json& value) {
    const std::string key = std::string("\"") + field.key + "\"";
    return std::visit(
        [&](auto member) -> std::string {
            auto& target = settings.*member;
            using T = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Secret>) {
                if (!value.is_string()) return key + " must be a string";
                std::string text = value.get<std::string>();
                if (field.address && !Web::IsOpenable(text)) return key + " must be an http or https address";
                if constexpr (std::is_same_v<T, Secret>) {
                    target = Secret(std::move(text));
                } else {
                    target = std::move(text);
                }
                return {};
            } else if constexpr (std::is_same_v<T, double>) {
                if (!value.is_number()) return key + " must be a number";
                double number = value.get<double>();
                if (!(number >= field.min && number <= field.max)) {
                    std::ostringstream out;
                    out << key << " must be between " << field.min << " and " << field.max;
                    return out.str();
                }
                target = number;
                return {};
            } else if constexpr (std::is_same_v<T, LocalAdMode>) {
                auto mode = value.is_string() ? ParseLocalAdMode(value.get<std::string>()) : std::nullopt;
                if (!mode) return key + " must be one of \"ready\", \"offline\", \"flaky\"";
                target = *mode;
                return {};
            } else {
                auto behaviour =
                    value.is_string() ? ParseSignInBehaviour(value.get<std::string>()) : std::nullopt;
                if (!behaviour) return key + " must be one of \"accept\", \"refuse\"";
                target = *behaviour;
                return {};
            }
        },
        field.member);
}

}  // namespace

SettingsLoad ParseSettings(std::string_view jsonText, std::string_view sourceName) {
    SettingsLoad load;
    const std::string source(sourceName);
    json document;
    try {
        document = json::parse(jsonText.begin(), jsonText.end(), nullptr, true, /*ignore_comments=*/true);
    } catch (const json::parse_error& error) {
        std::string what = error.what();
        if (auto end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos)
            what = what.substr(end + 2);
        load.error = source + ": not valid JSON (" + what + ")";
        return load;
    }
    if (!document.is_object()) {
        load.error = source + ": the settings must be one JSON object of \"key\": value pairs";
        return load;
    }
    std::string problems;
    for (const auto& [key, value] : document.items()) {
        const SettingField* field = nullptr;
        for (const auto& candidate : SettingFields())
            if (key == candidate.key) field = &candidate;
        std::string problem = field ? Apply(load.settings, *field, value) : "unknown key \"" + key + "\"";
        if (problem.empty()) continue;
        problems += problems.empty() ? "" : "; ";
        problems += problem;
    }
    if (!problems.empty()) load.error = source + ": " + problems;
    return load;
}

SettingsLoad LoadSettingsFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SettingsLoad load;
        load.error = "cannot read the settings file " + file.string();
        return load;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseSettings(text.str(), file.string());
}

}  // namespace platform
