// libFuzzer target: any --replay file either reads into a log the driver can play to an end (a known
// frame rate, frame numbers in order and in bounds, known event kinds, finite positions) that writes
// back and reads again into the same log, or is refused with the file, a line and the reason.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/input_log.h"
#include "app/number_rules.h"

namespace {

void Broken(const std::string& what) {
    std::fprintf(stderr, "replay property broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    std::string error;
    const auto log = app::InputLog::Parse(text, "fuzz", error);
    if (!log) {
        if (error.rfind("fuzz:", 0) != 0) Broken("error without the file and line: " + error);
        return 0;
    }
    if (!(log->fps >= app::kMinFps && log->fps <= app::kMaxFps)) Broken("frame rate out of range");
    if (log->lines.size() != log->events.size()) Broken("a line number per event");
    std::uint64_t last = 0;
    for (const app::LoggedInput& e : log->events) {
        if (e.frame < last || e.frame > app::kMaxFrames) Broken("frame out of order or bounds");
        if (!std::isfinite(e.x) || !std::isfinite(e.y)) Broken("non-finite position");
        last = e.frame;
    }
    const std::string written = log->Format();
    const auto again = app::InputLog::Parse(written, "again", error);
    if (!again) Broken("a written log does not read back: " + error);
    if (again->Format() != written) Broken("a written log does not read back the same");
    return 0;
}
