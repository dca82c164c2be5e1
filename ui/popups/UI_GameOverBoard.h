// UI_GameOverBoard: the card of the game-over screen. It pops in, counts the run's distance up from zero,
// shows the best and the coins picked up, and, when the best was beaten, pops a "new record" badge that
// then keeps pulsing. It only displays: nothing of the run depends on it. Runs on real time, so it
// animates at the game over's slowed time scale.
#pragma once
#include "engine/core/core.h"
#include "ui/hud/RunSummary.h"

namespace engine {
class UIRect;
class UIText;
}  // namespace engine

class UI_GameOverBoard : public engine::Behaviour {
public:
    engine::UIRect* panel = nullptr;      // the card; grows from nothing
    engine::UIText* distance = nullptr;   // counts up to the run's distance
    engine::UIText* best = nullptr;       // the best distance
    engine::UIText* coins = nullptr;      // "+N"
    engine::UIRect* newRecord = nullptr;  // the badge of a beaten best
    engine::UIText* bestCaption = nullptr;

    static constexpr float kOpenSeconds = 0.3f;
    static constexpr float kCountSeconds = 0.7f;
    static constexpr float kBadgeSeconds = 0.35f;

    // Out of sight, nothing counting.
    void Hide();
    // Fills the card from the summary and starts its entrance.
    void Show(const RunSummary& summary);
    void Update() override;

    bool shown() const { return shown_; }
    const RunSummary& summary() const { return summary_; }
    // The figure the distance label shows at this moment.
    int shownDistance() const { return shownDistance_; }

private:
    void ShowDistance(int value);

    RunSummary summary_;
    bool shown_ = false;
    bool badgeUp_ = false;
    float elapsed_ = 0;
    int shownDistance_ = 0;
};
