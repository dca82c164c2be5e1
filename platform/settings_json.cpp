// Reading the settings file. The one file that includes the JSON library (it is slow to compile).
// Needs nlohmann_json (ordered, comments allowed) and the table in settings_fields.h.
#include <algorithm>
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

// The library's message without its "[json.exception.kind.N] " prefix.
std::string Plain(const json::exception& error) {
    std::string what = error.what();
    if (auto end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos)
        what = what.substr(end + 2);
    return what;
}

// The line of the first place the key is written, for messages about a value the parser gave up on.
int LineOfKey(std::string_view text, const std::string& key) {
    const std::size_t at = text.find("\"" + key + "\"");
    if (at == std::string_view::npos) return 0;
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

}  // namespace

SettingsLoad ParseSettings(std::string_view jsonText, std::string_view sourceName) {
    SettingsLoad load;
    const std::string source(sourceName);
    json document;
    // The last key read, so that a value the parser refuses (a number beyond double's range, which is
    // not a syntax error) is reported at its key.
    std::string lastKey;
    const json::parser_callback_t noteKeys = [&lastKey](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key && parsed.is_string()) lastKey = parsed.get<std::string>();
        return true;
    };
    try {
        document = json::parse(jsonText.begin(), jsonText.end(), noteKeys, true, /*ignore_comments=*/true);
    } catch (const json::parse_error& error) {
        load.error = source + ": not valid JSON (" + Plain(error) + ")";
        return load;
    } catch (const json::exception& error) {
        if (lastKey.empty()) {
            load.error = source + ": not valid JSON (" + Plain(error) + ")";
        } else {
            load.error = source + ":" + std::to_string(LineOfKey(jsonText, lastKey)) + ": \"" + lastKey +
                         "\": " + Plain(error);
        }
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
        std::string problem;
        try {
            problem = field ? Apply(load.settings, *field, value) : "unknown key \"" + key + "\"";
        } catch (const json::exception& error) {
            problem = "\"" + key + "\": " + Plain(error);
        }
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
