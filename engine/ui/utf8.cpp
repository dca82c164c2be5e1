// UTF-8 code-point stepping and single-line input sanitising.
#include "engine/ui/utf8.h"

#include <cstdint>

namespace engine::utf8 {

namespace {
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of a well-formed sequence starting at s[i] and its code point, or 0 when malformed.
std::size_t Decode(std::string_view s, std::size_t i, std::uint32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t n;
    // Smallest code point that needs n bytes; C0 80 decodes to 0, below 0x80, so it is refused as
    // overlong.
    std::uint32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        n = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to s[i + n - 1] unchecked.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!IsContinuation(b)) return 0;
        // Each continuation byte adds six low bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;  // overlong, surrogate
    return n;
}
}  // namespace

// Steps back over continuation bytes without validating; from inside a character it lands on that
// character's own first byte.
std::size_t Prev(std::string_view s, std::size_t index) {
    if (index > s.size()) index = s.size();
    if (index == 0) return 0;
    std::size_t i = index - 1;
    while (i > 0 && IsContinuation(static_cast<unsigned char>(s[i]))) --i;
    return i;
}

std::size_t Next(std::string_view s, std::size_t index) {
    if (index >= s.size()) return s.size();
    std::size_t i = index + 1;
    while (i < s.size() && IsContinuation(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

// Counts the bytes that start a character, so stray continuation bytes add nothing and a truncated
// sequence still counts as one.
std::size_t Length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) {
        if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
    }
    return n;
}

std::string SanitizeSingleLine(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        std::uint32_t cp = 0;
        const std::size_t n = Decode(s, i, cp);
        if (n == 0) {
            // One byte only, so that in E2 41 the valid 'A' after the broken lead survives.
            ++i;  // drop the malformed byte and resynchronise
            continue;
        }
        // 0x80 to 0x9F are the C1 controls, well formed as two bytes (C2 80 to C2 9F), so Decode
        // lets them through.
        const bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
        if (!control) out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace engine::utf8
