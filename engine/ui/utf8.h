// UTF-8 helpers for text editing: code-point boundaries and input sanitising.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Byte index of the code point before / after the one at index (clamped to 0 / size).
std::size_t Prev(std::string_view s, std::size_t index);
std::size_t Next(std::string_view s, std::size_t index);
// Number of code points.
std::size_t Length(std::string_view s);
// Keeps only well-formed UTF-8 printable text: drops malformed sequences, control characters (tab, new
// lines included) and DEL. What a single-line field accepts from typing.
std::string SanitizeSingleLine(std::string_view s);

}  // namespace engine::utf8
