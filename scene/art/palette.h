// The game's colours: a bright low-poly mine. Warm earth, wooden sleepers, steel rails, saturated wagons,
// gold coins, orange-white fire. Every template takes its colours from here.
#pragma once
#include "engine/core/math.h"

namespace scene::palette {

using engine::Color;

inline constexpr Color kEarth{0.80f, 0.55f, 0.33f, 1};
inline constexpr Color kEarthDark{0.66f, 0.42f, 0.25f, 1};
inline constexpr Color kGravel{0.62f, 0.52f, 0.44f, 1};
inline constexpr Color kSleeper{0.52f, 0.33f, 0.19f, 1};
inline constexpr Color kSteel{0.72f, 0.75f, 0.80f, 1};
inline constexpr Color kSteelDark{0.38f, 0.40f, 0.45f, 1};
inline constexpr Color kStone{0.58f, 0.56f, 0.55f, 1};
inline constexpr Color kColumn{0.78f, 0.62f, 0.42f, 1};
inline constexpr Color kWheel{0.22f, 0.22f, 0.26f, 1};
inline constexpr Color kGold{1.00f, 0.80f, 0.15f, 1};
inline constexpr Color kBomb{0.16f, 0.16f, 0.20f, 1};
inline constexpr Color kFuse{1.00f, 0.42f, 0.10f, 1};
inline constexpr Color kFire{1.00f, 0.62f, 0.18f, 1};
inline constexpr Color kFireCore{1.00f, 0.95f, 0.75f, 1};
inline constexpr Color kSmoke{0.35f, 0.33f, 0.32f, 1};
inline constexpr Color kRecord{1.00f, 0.93f, 0.30f, 1};
// The juggernaut: blackened armour banded with yellow-and-black hazard stripes and red lamps; no skin
// wears stripes, and no skin is this dark blue-black with steel and yellow.
inline constexpr Color kJuggernaut{0.19f, 0.20f, 0.25f, 1};
inline constexpr Color kJuggernautCabin{0.12f, 0.12f, 0.15f, 1};
inline constexpr Color kJuggernautTrim{0.58f, 0.60f, 0.66f, 1};
inline constexpr Color kHazardYellow{1.00f, 0.80f, 0.04f, 1};
inline constexpr Color kHazardBlack{0.07f, 0.07f, 0.08f, 1};
inline constexpr Color kJuggernautLamp{1.00f, 0.14f, 0.08f, 1};
inline constexpr Color kBooster{0.45f, 0.85f, 1.00f, 1};
inline constexpr Color kSky{0.50f, 0.72f, 0.95f, 1};
inline constexpr Color kFog{0.93f, 0.80f, 0.62f, 1};

// HUD and screens
inline constexpr Color kGaugeYellow{1.0f, 0.9411765f, 0.0f, 1};
inline constexpr Color kPanel{0.16f, 0.13f, 0.20f, 0.92f};
inline constexpr Color kPanelLight{0.98f, 0.95f, 0.88f, 1};
inline constexpr Color kButtonGreen{0.30f, 0.78f, 0.36f, 1};
inline constexpr Color kButtonRed{0.92f, 0.30f, 0.28f, 1};
inline constexpr Color kButtonBlue{0.25f, 0.55f, 0.95f, 1};
inline constexpr Color kButtonOrange{1.00f, 0.60f, 0.15f, 1};
inline constexpr Color kText{1, 1, 1, 1};
inline constexpr Color kTextDark{0.18f, 0.14f, 0.12f, 1};
inline constexpr Color kWarning{1.00f, 0.16f, 0.10f, 1};  // the juggernaut's mark

// One body colour and one trim colour per cart skin, by skin index.
struct SkinColors {
    Color body, trim;
};
inline constexpr SkinColors kSkins[13] = {
    {{0.85f, 0.25f, 0.20f, 1}, {0.95f, 0.80f, 0.30f, 1}},  // 0 red miner
    {{0.20f, 0.55f, 0.90f, 1}, {0.90f, 0.90f, 0.95f, 1}},  // 1 blue hauler (enemy wagon)
    {{0.30f, 0.30f, 0.34f, 1}, {1.00f, 0.45f, 0.10f, 1}},  // 2 cluster bomber (enemy wagon)
    {{0.25f, 0.75f, 0.35f, 1}, {0.95f, 0.95f, 0.60f, 1}},  // 3 green
    {{0.95f, 0.60f, 0.10f, 1}, {0.40f, 0.25f, 0.10f, 1}},  // 4 orange
    {{0.60f, 0.30f, 0.85f, 1}, {1.00f, 0.80f, 0.95f, 1}},  // 5 purple
    {{0.10f, 0.75f, 0.75f, 1}, {1.00f, 1.00f, 1.00f, 1}},  // 6 teal
    {{0.20f, 0.20f, 0.22f, 1}, {0.95f, 0.20f, 0.20f, 1}},  // 7 black powder (bomb)
    {{1.00f, 0.85f, 0.20f, 1}, {0.85f, 0.40f, 0.10f, 1}},  // 8 gold
    {{0.95f, 0.45f, 0.65f, 1}, {1.00f, 1.00f, 1.00f, 1}},  // 9 pink
    {{0.75f, 0.78f, 0.82f, 1}, {0.25f, 0.45f, 0.95f, 1}},  // 10 chrome
    {{0.40f, 0.25f, 0.15f, 1}, {0.85f, 0.70f, 0.45f, 1}},  // 11 oak
    {{0.15f, 0.20f, 0.45f, 1}, {1.00f, 0.90f, 0.30f, 1}},  // 12 midnight
};

}  // namespace scene::palette
