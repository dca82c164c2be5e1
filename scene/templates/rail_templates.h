// The crossing rail and its wagon slot.
#pragma once
#include <memory>

#include "engine/core/template.h"

class RailKit;

namespace scene {

// Conveyor ends of a crossing rail, in the slots' frame; wagons wrap from one to the other.
inline constexpr float kRailHalfLength = 16.0f;

// The crossing rail's pieces, made with the meshes and material every rail shares.
std::shared_ptr<const RailKit> CrossingRailKit();
// Spawns the rail's frame only; its Init lays the pieces it keeps from the crossing kit.
engine::Template RailTemplate();
// The slot's object name contains "BaseEnemy": that is how the cart knows a wagon.
engine::Template WagonSlotTemplate();

}  // namespace scene
