// Text forms of tuning values for the developer panel (see TuningText.h).
#include "devpanel/TuningText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tuningtext {
namespace {

// Converts tuning values to text and back, with to_chars and from_chars doing the number work and
// the code around them deciding what counts as a number. The parsers return no value instead of a
// guess, which leaves the fallback to the caller. SplitPieces only cuts: its pieces are views into
// the given text, valid as long as that text is, and keep their spaces until a parser trims them.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string Fixed(double value, int decimals) {
    // Room for the largest double in fixed form: 309 digits before the point, plus a sign, the
    // point and two decimals.
    char buffer[400];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

}  // namespace

std::string FormatF2(float value) {
    if (!std::isfinite(value)) return "0.00";
    std::string text = Fixed(static_cast<double>(value), 2);
    if (text == "-0.00") text = "0.00";  // a tiny negative value reads as plain zero
    return text;
}

std::string FormatF0(float value) {
    if (!std::isfinite(value)) return "0";
    // std::round takes 2.5 to 3; formatting with 0 decimals alone would round that tie to the even
    // 2.
    double whole = std::round(static_cast<double>(value));
    if (whole == 0) whole = 0;  // drops the sign of -0
    return Fixed(whole, 0);
}

std::string FormatArray(const std::vector<float>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += FormatF0(values[i]);
    }
    return out;
}

std::optional<float> ParseFloat(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Grouping commas are allowed among the digits of the whole part only ("1,000.5"), after a digit.
    std::string digits;
    digits.reserve(s.size());
    bool inWholePart = true;
    bool sawDigit = false;
    for (char c : s) {
        if (c == ',') {
            // Refuses ",5" and "1.0,5". Group sizes are not checked, so "1,0" reads as 10.
            if (!inWholePart || !sawDigit) return std::nullopt;
            continue;
        }
        if (c == '.' || c == 'e' || c == 'E') inWholePart = false;
        if (c >= '0' && c <= '9') sawDigit = true;
        digits += c;
    }
    // Only digits, one point and an exponent: from_chars would otherwise take "nan", "inf" or hex.
    for (char c : digits) {
        // The signs are let through for exponents such as "1e-3".
        const bool ok = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
        if (!ok) return std::nullopt;
    }
    // The sign was already taken off above, so one left in front is a second sign. Without this
    // test from_chars would accept the rest of "--5" and the result would be 5.
    if (digits.empty() || digits.front() == '+' || digits.front() == '-') return std::nullopt;
    float value = 0;
    const char* first = digits.data();
    const char* last = first + digits.size();
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars stops at the first character it cannot use, so "1.2.3" parses only in part; the
    // end test turns that into a failure.
    if (ec != std::errc() || end != last) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::optional<int> ParseInt(std::string_view text) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // from_chars takes a minus itself, so "+-5" would otherwise read as -5.
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::vector<std::string_view> SplitPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            // After a trailing comma start equals the text's size, and substr gives an empty last
            // piece: "5," becomes "5" and "".
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

}  // namespace tuningtext
