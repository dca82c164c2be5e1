// The table of settings: each key, the field it fills and what it accepts. Shared by the JSON reader and
// Describe so that a new setting is one line here.
#pragma once
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/settings.h"

namespace platform {

struct SettingField {
    using Member = std::variant<std::string Settings::*, Secret Settings::*, double Settings::*,
                                LocalAdMode Settings::*, SignInBehaviour Settings::*>;
    const char* key;
    Member member;
    double min = 0;  // numbers: inclusive range
    double max = 1e6;
    bool address = false;  // strings: must be an http or https address
};

const std::vector<SettingField>& SettingFields();

std::string_view Name(LocalAdMode mode);
std::string_view Name(SignInBehaviour behaviour);
std::optional<LocalAdMode> ParseLocalAdMode(std::string_view text);
std::optional<SignInBehaviour> ParseSignInBehaviour(std::string_view text);

}  // namespace platform
