// Strict number reading for options, scripts and replays (see number_rules.h).
#include "app/number_rules.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {

// Reads numbers from text and accepts them only when the whole text fits the expected form. Each
// reader first checks the characters itself, then lets a library conversion produce the value, and
// finally checks that the conversion used all the text and stayed in range. An empty optional is
// the only sign of refusal; callers add their own bounds and word the error with RangeMessage.
std::optional<std::uint64_t> ReadWhole(std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> ReadInt(std::string_view text) {
    std::string_view digits = text;
    // The sign is set aside only for the digit check; from_chars below reads the full text with
    // its minus. A lone "-" leaves no digits and is refused, as is "+5".
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> ReadDecimal(std::string_view text) {
    std::size_t i = 0;
    const auto digitsFrom = [&](std::size_t from) {
        std::size_t j = from;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        return j - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Counts digits on both sides of the point, so ".5" and "5." pass while "." does not. In
    // "-1.5e3" the count is 2 and the exponent has one digit.
    std::size_t mantissa = digitsFrom(i);
    i += mantissa;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fraction = digitsFrom(i);
        i += fraction;
        mantissa += fraction;
    }
    if (mantissa == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponent = digitsFrom(i);
        if (exponent == 0) return std::nullopt;
        i += exponent;
    }
    // The scan must reach the end before strtod is called, since strtod by itself would also take
    // leading spaces, hexadecimal, "inf" and "nan".
    if (i != text.size()) return std::nullopt;
    // strtod needs a terminated string; the text is already known to be a plain decimal number
    const std::string copy(text);
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // be mistaken for a new error.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    if (errno == ERANGE && value != 0) return std::nullopt;
    return value;
}

std::string RangeMessage(const std::string& what, const std::string& range, std::string_view got) {
    return what + " must be " + range + " (got '" + std::string(got) + "')";
}

}  // namespace app
