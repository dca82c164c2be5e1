// libFuzzer target: any script text parses into commands the driver can run to an end, or into one error
// naming the file and a line. Counts and times stay within the documented bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/number_rules.h"
#include "app/script.h"

namespace {

// Aborting is what makes libFuzzer record the input as a crash. The line is the script's own, or 0
// when the failure belongs to the script as a whole.
void Broken(const char* what, int line) {
    std::fprintf(stderr, "script property broken at line %d: %s\n", line, what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const app::ParsedScript script = app::ParseScript(text, "fuzz");
    if (script.error) {
        if (script.error->rfind("fuzz:", 0) != 0) Broken("error without the file name", 0);
        // A script yields either an error or commands, so a half-parsed script can't be run by
        // mistake.
        if (!script.commands.empty()) Broken("commands kept beside an error", 0);
        return 0;
    }
    for (const app::ScriptCommand& c : script.commands) {
        if (c.line < 1 || c.text.empty()) Broken("command without its line", c.line);
        // Must come before the switch: NaN compares false against both bounds and would pass the
        // Wait check.
        if (!std::isfinite(c.number)) Broken("non-finite number", c.line);
        switch (c.op) {
            case app::ScriptOp::Wait:
                if (c.number < 0 || c.number > app::kMaxScriptSeconds) Broken("wait out of bounds", c.line);
                break;
            case app::ScriptOp::Frames:
                // Frames must also be whole: 2.5 fails because its floor is 2.
                if (c.number < 0 || c.number > static_cast<double>(app::kMaxFrames) ||
                    c.number != std::floor(c.number))
                    Broken("frames out of bounds", c.line);
                break;
            case app::ScriptOp::Until:
                // Unlike Wait, a limit of zero is refused here.
                if (!(c.number > 0) || c.number > app::kMaxScriptSeconds)
                    Broken("within out of bounds", c.line);
                if (c.condition.field.empty()) Broken("until without a field", c.line);
                break;
            case app::ScriptOp::Tap:
            case app::ScriptOp::Down:
            case app::ScriptOp::Up:
            case app::ScriptOp::Print:
            case app::ScriptOp::Get:
            case app::ScriptOp::Type:
            case app::ScriptOp::Set:
                if (c.name.empty()) Broken("command without its name", c.line);
                break;
            // Other commands only have to pass the checks above the switch.
            default:
                break;
        }
    }
    return 0;
}
