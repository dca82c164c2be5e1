// The developer panel's text forms of tuning values: scalars with two decimals, per-level tables as whole
// numbers joined by ",", and the parsers that read a tester's typing back. Locale-free: '.' is the decimal
// point and ',' the grouping separator, whatever the machine's locale says.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tuningtext {

// 25 -> "25.00", 0.1 -> "0.10"; -0.004 -> "0.00".
std::string FormatF2(float value);
// One whole number, halves rounded away from zero; -0 reads "0".
std::string FormatF0(float value);
// {5, 8, 12} -> "5,8,12"; an empty table -> "".
std::string FormatArray(const std::vector<float>& values);

// A decimal number: white space around it, a sign, grouping commas in the whole part and an exponent are
// accepted. Anything else, and any value that is not finite ("nan", "inf", "1e999"), is no number.
std::optional<float> ParseFloat(std::string_view text);
// A signed decimal integer with white space around it; out of the int range is no number.
std::optional<int> ParseInt(std::string_view text);
// The text cut at every ",", empty pieces kept ("" gives one empty piece).
std::vector<std::string_view> SplitPieces(std::string_view text);

}  // namespace tuningtext
