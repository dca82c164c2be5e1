// The crossing rail and its wagon slot.
#pragma once
#include "engine/core/template.h"

namespace scene {

// Conveyor ends of a crossing rail, in the slots' frame; wagons wrap from one to the other.
inline constexpr float kRailHalfLength = 16.0f;

engine::Template RailTemplate();
// The slot's object name contains "BaseEnemy": that is how the cart knows a wagon.
engine::Template WagonSlotTemplate();

}  // namespace scene
