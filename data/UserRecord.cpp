// The saved record's text form: writing and the tolerant, field-by-field reading.
#include "data/UserRecord.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace user_record {
namespace {

// Keeps empty parts: "1,,2" gives "1", "" and "2", and an empty text gives one empty part. The
// views point into the caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

void AppendList(std::string& out, const std::vector<int>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(list[i]);
    }
}

// Shown in failure lines; damaged records can hold anything, so keep it short and printable.
std::string Quote(std::string_view part) {
    // At most 24 characters are shown, with "..." marking a cut and '?' standing for each byte
    // outside printable ASCII.
    std::string q = "\"";
    for (std::size_t i = 0; i < part.size() && i < 24; ++i) {
        const unsigned char c = static_cast<unsigned char>(part[i]);
        q += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (part.size() > 24) q += "...";
    return q + "\"";
}

std::string ParseField(std::string_view part, const char* name, int& out) {
    if (ParseInt(part, out)) return {};
    return std::string(name) + " is not a 32-bit integer: " + Quote(part);
}

// Works in place: entries before a bad one are already stored when the error returns, and a short
// piece leaves the remaining slots as they were. With a capacity of 3, "5,6,7,8" stores 5, 6 and
// 7, then reports four entries.
std::string ParseList(std::string_view piece, const char* name, std::size_t capacity,
                      std::vector<int>& list) {
    if (list.size() < capacity) list.resize(capacity, 0);
    const std::vector<std::string_view> parts = Split(piece, ',');
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k >= capacity) {
            return std::string(name) + " has " + std::to_string(parts.size()) + " entries, at most " +
                   std::to_string(capacity) + " fit";
        }
        int value = 0;
        if (!ParseInt(parts[k], value)) {
            return std::string(name) + " entry " + std::to_string(k) +
                   " is not a 32-bit integer: " + Quote(parts[k]);
        }
        list[k] = value;
    }
    return {};
}

}  // namespace

// The whole part must be an optional sign and at least one digit, with no spaces. On failure out
// keeps its value, which lets callers pass a field that already holds a default.
bool ParseInt(std::string_view part, int& out) {
    if (part.empty()) return false;
    bool negative = false;
    if (part.front() == '-' || part.front() == '+') {
        negative = part.front() == '-';
        part.remove_prefix(1);
    }
    if (part.empty()) return false;
    std::int64_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Checked after each digit so that a long run of digits cannot overflow the 64-bit value.
        // One past the largest int is let through because 2147483648 is the magnitude of the
        // smallest int; the range check below refuses it when it is positive.
        if (value > static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1) return false;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return false;
    out = static_cast<int>(value);
    return true;
}

std::string Format(const UserRecordValues& v) {
    std::string out;
    FormatInto(v, out);
    return out;
}

// Clearing keeps the string's storage, so a caller that passes the same string again avoids most
// allocations. The eight fields have no names in the text, so their order must match the indices
// used in Load.
void FormatInto(const UserRecordValues& v, std::string& out) {
    out.clear();
    out.reserve(96);
    out += std::to_string(v.recordLast);
    out += '%';
    out += std::to_string(v.recordBest);
    out += '%';
    AppendList(out, v.lastTen);
    out += '%';
    out += std::to_string(v.currentSkin);
    out += '%';
    AppendList(out, v.skinBag);
    out += '%';
    out += std::to_string(v.volume);
    out += '%';
    out += std::to_string(v.vibe);
    out += '%';
    out += std::to_string(v.coin);
}

// Returns at the first problem and leaves everything read until then in v. Fields not reached keep
// the values the caller put there.
std::string Load(std::string_view text, UserRecordValues& v) {
    const std::vector<std::string_view> pieces = Split(text, '%');
    auto piece = [&](std::size_t i, std::string_view& out) -> std::string {
        if (i < pieces.size()) {
            out = pieces[i];
            return {};
        }
        return "record has " + std::to_string(pieces.size()) + " fields, " + std::to_string(kFieldCount) +
               " expected";
    };
    struct Scalar {
        std::size_t index;
        const char* name;
        int* field;
    };
    // Each index is the field's position in FormatInto's output; 2 and 4 are the lists. The
    // scalars are read first, so a damaged list does not cost the player the coins stored behind
    // it.
    const Scalar scalars[] = {{0, "last distance", &v.recordLast}, {1, "best distance", &v.recordBest},
                              {3, "current skin", &v.currentSkin}, {5, "volume", &v.volume},
                              {6, "vibration", &v.vibe},           {7, "coins", &v.coin}};
    std::string_view part;
    for (const Scalar& s : scalars) {
        if (std::string error = piece(s.index, part); !error.empty()) return error;
        if (std::string error = ParseField(part, s.name, *s.field); !error.empty()) return error;
    }
    if (std::string error = piece(2, part); !error.empty()) return error;
    if (std::string error = ParseList(part, "last-ten list", kLastTenCapacity, v.lastTen); !error.empty()) {
        return error;
    }
    if (std::string error = piece(4, part); !error.empty()) return error;
    return ParseList(part, "skin bag", kSkinBagCapacity, v.skinBag);
}

// Repairs values that parse as integers but make no sense, such as a negative distance. The
// current skin is not changed here.
void ClampToValidRanges(UserRecordValues& v) {
    auto atLeastZero = [](int& x) {
        if (x < 0) x = 0;
    };
    atLeastZero(v.recordLast);
    atLeastZero(v.recordBest);
    for (int& d : v.lastTen) atLeastZero(d);
    // Any nonzero entry counts as owned, so 7 and -1 both become 1.
    for (int& owned : v.skinBag) owned = owned != 0 ? 1 : 0;
    // A negative volume turns off, whereas a negative vibration setting on the next line turns on.
    v.volume = v.volume > 0 ? 1 : 0;
    v.vibe = v.vibe != 0 ? 1 : 0;
    atLeastZero(v.coin);
}

}  // namespace user_record
