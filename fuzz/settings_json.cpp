// libFuzzer target: any settings file either loads, with every number inside its key's range, or is
// refused with one message that names the file. Nothing the JSON library throws gets out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "platform/settings.h"
#include "platform/settings_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const platform::SettingsLoad load = platform::ParseSettings(text, "fuzz");
    if (!load.Ok()) {
        if (load.error.rfind("fuzz", 0) != 0) {
            std::fprintf(stderr, "settings error without the file name: %s\n", load.error.c_str());
            std::abort();
        }
        return 0;
    }
    for (const platform::SettingField& field : platform::SettingFields()) {
        if (const auto* member = std::get_if<double platform::Settings::*>(&field.member)) {
            const double value = load.settings.**member;
            if (!(value >= field.min && value <= field.max)) {
                std::fprintf(stderr, "setting %s out of range: %g\n", field.key, value);
                std::abort();
            }
        }
    }
    return 0;
}
