// StageControl: crossing-rail emission (in a run and in the menu), the difficulty level step and the
// distance milestones.
#include <algorithm>

#include "data/DataControl.h"
#include "data/TuningLimits.h"
#include "rails/rail/RailControl.h"
#include "run/StageControl.h"
#include "services/SocialControl.h"

namespace {
constexpr int kLastLevelChange = 999999;
constexpr float kMenuRailChance = 0.9f;  // a menu rail when the draw is above this
// Menu rails do not scroll; past this many waiting at the stage start, the menu sends no more.
constexpr std::size_t kMaxMenuRails = 6;

// The entry of a per-level table for this level: the last entry serves every level beyond the table.
template <class T>
const T* LevelEntry(const std::vector<T>& table, int level) {
    if (table.empty()) return nullptr;
    const int last = static_cast<int>(table.size()) - 1;
    return &table[static_cast<std::size_t>(std::clamp(level, 0, last))];
}
}  // namespace

std::size_t StageControl::WaitingRails() const {
    if (!railParent) return 0;
    std::size_t count = 0;
    for (const engine::Node* rail : railParent->children()) {
        if (!rail->object().isDestroyed()) ++count;
    }
    return count;
}

void StageControl::SendRail(float _timedelta, bool _onlySafe) {
    engine::SceneObject* rail = scene().Spawn(railPrefab);
    if (!rail) return;
    if (auto* rc = rail->Get<RailControl>()) rc->Init(_timedelta, _onlySafe);
}

void StageControl::UpdateMenuRails() {
    railPopupStack += engine::Time::deltaTime() * GAME_SPEED * PLAYER_SPEED;
    if (railPopupStack < RAIL_POPUPS_PER_SECOND) return;
    railPopupStack -= RAIL_POPUPS_PER_SECOND;
    const float r = engine::Random::Value();
    if (r <= kMenuRailChance) return;
    if (WaitingRails() >= kMaxMenuRails) return;
    SendRail(railPopupStack, true);
}

void StageControl::RefreshByData() {
    if (currentRailPassed >= NEXT_LEVELCHANGE) currentLevel += 1;

    // Each table is clamped on its own, so tables of unequal length from the developer panel never index
    // past their end; an empty table leaves its value at 0.
    const auto& intervals = DataControl::LEVEL_INTERVAL_PER_RAIL;
    const bool last = currentLevel >= static_cast<int>(intervals.size()) - 1;

    const float* rate = LevelEntry(DataControl::RAIL_APPEAR_RATE, currentLevel);
    CURRENT_RAIL_APPEAR_RATE = rate ? *rate : 0.0f;

    if (const auto* row = LevelEntry(DataControl::WAGON_PATTERN_RATE_SUM, currentLevel)) {
        CURRENT_WAGON_PATTERN_RATE = *row;
    } else {
        CURRENT_WAGON_PATTERN_RATE.assign(13, 0.0f);
    }

    if (intervals.empty()) {
        NEXT_LEVELCHANGE = 0;
    } else if (last) {
        NEXT_LEVELCHANGE = kLastLevelChange;
    } else {
        // Truncated as the table's whole numbers are, but a negative, huge or NaN entry from the panel
        // stays inside int's range.
        NEXT_LEVELCHANGE = tuning_limits::WholeCount(*LevelEntry(intervals, currentLevel));
    }
}

void StageControl::CheckAchievement() {
    DataControl* data = DataControl::_instance;
    if (!data) return;
    const std::string* key = nullptr;
    switch (currentRailPassed) {
        case 500:
            key = &data->run500key;
            break;
        case 1000:
            key = &data->run1000key;
            break;
        case 2000:
            key = &data->run2000key;
            break;
        case 3000:
            key = &data->run3000key;
            break;
        case 5000:
            key = &data->run5000key;
            break;
        case 7000:
            key = &data->run7000key;
            break;
        case 10000:
            key = &data->run10000key;
            break;
        default:
            return;
    }
    if (SocialControl::_instance) SocialControl::_instance->ReportAchievement(*key, 100.0);
}
