// The numbers the command line, scripts and replays accept, and their bounds. Every count or time the
// game loops on is read strictly (decimal digits only, the whole text, finite) and range-checked here, so
// a typo or an edited file is refused with a message instead of wrapping, truncating or never ending.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The fixed frame time's range (frames per second), for --fps and a replay's header.
inline constexpr double kMinFps = 1;
inline constexpr double kMaxFps = 1000;
// The most frames one count may ask for: --frames, a script's `frames`, a replay's frame numbers.
// About 26 days of play at 45 frames per second.
inline constexpr std::uint64_t kMaxFrames = 100'000'000;
// The longest `wait` and `until ... within` of a script, in seconds of game time.
inline constexpr double kMaxScriptSeconds = 3600;
// The most runs --runs may ask the bot to play.
inline constexpr std::uint64_t kMaxRuns = 1'000'000;

// A whole decimal number without sign, exponent or fraction ("0", "42"), or nothing (also above 2^64-1).
std::optional<std::uint64_t> ReadWhole(std::string_view text);
// A signed decimal integer within int's range, or nothing.
std::optional<int> ReadInt(std::string_view text);
// A finite decimal number: an optional sign, digits with at most one point, an optional exponent.
// "nan", "inf", hexadecimal and values beyond double's range are nothing.
std::optional<double> ReadDecimal(std::string_view text);

// "--frames must be a whole number from 1 to 100000000 (got -5)": the shared wording of range errors.
std::string RangeMessage(const std::string& what, const std::string& range, std::string_view got);

}  // namespace app
