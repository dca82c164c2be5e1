// The player's saved record as text: eight fields joined by "%" (last, best, the last-ten list, current
// skin, the skin bag, volume, vibration, coins), lists joined by ",". Pure functions, no store.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct UserRecordValues {
    int recordLast = 0;
    int recordBest = 0;
    std::vector<int> lastTen;  // 1 to 10 entries
    int currentSkin = 0;
    std::vector<int> skinBag;  // 20 entries
    int volume = 1;
    int vibe = 1;
    int coin = 0;
};

namespace user_record {

inline constexpr std::size_t kLastTenCapacity = 10;
inline constexpr std::size_t kSkinBagCapacity = 20;
inline constexpr std::size_t kFieldCount = 8;

// The record text of the values, field by field.
std::string Format(const UserRecordValues& values);
// The same text, written over out (its storage is reused).
void FormatInto(const UserRecordValues& values, std::string& out);

// Loads text into values, assigning each field as soon as it is parsed, in the load order: last, best,
// current skin, volume, vibration, coins, then the last-ten list, then the skin bag. Stops at the first
// failure and returns its message; fields not reached keep what they held. Returns "" on success.
// List entries beyond the parts given keep their values; the lists are first grown to their capacity.
// Pieces after the eighth are ignored.
std::string Load(std::string_view text, UserRecordValues& values);

// Puts loaded values that no play can produce back into their ranges: distances and coins of at least 0,
// skin bag entries and the two switches as 0 or 1 (a bag entry or vibration that is not 0 counts as 1, a
// volume above 0 as 1). A doctored or damaged record then cannot overflow or confuse the game.
void ClampToValidRanges(UserRecordValues& values);

// A whole part as a signed decimal 32-bit integer (optional sign, digits only).
bool ParseInt(std::string_view part, int& out);

}  // namespace user_record
