// The juggernaut warning: its strength from the brake's count toward a juggernaut and from a live one's
// distance behind the cart, and its flashing.
#include "ui/hud/UI_juggernautWarning.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/DataControl.h"
#include "data/TuningLimits.h"
#include "engine/ui/ui_image.h"
#include "player/PlayerControl.h"
#include "rails/specials/JuggernautScript.h"
#include "run/StageControl.h"

namespace {

engine::Color WithAlpha(engine::Color c, float share) {
    c.a *= share;
    return c;
}

// A live juggernaut behind the cart that can still hurt it: 0 when there is none, else from kChaseLevel
// where it starts to 1 at the cart.
float Chase(const StageControl& stage) {
    const JuggernautScript* jugg = JuggernautScript::_jugg.get();
    const PlayerControl* player = PlayerControl::_instance;
    if (!jugg || jugg->exploded || !player || player->state != PlayerBodyState::NORMAL) return 0;
    if (stage.isBoosting || player->isInvincible) return 0;  // it would only smash itself on the cart
    const float cartZ = player->node().position().z;
    const float behind = cartZ - jugg->node().position().z;
    if (behind < 0) return 0;
    const float start = stage.stageEnds ? cartZ - (stage.stageEnds->position().z + 1) : 12.0f;
    const float near = start > 0 ? 1 - std::clamp(behind / start, 0.0f, 1.0f) : 1.0f;
    return UI_juggernautWarning::kChaseLevel + (1 - UI_juggernautWarning::kChaseLevel) * near;
}

}  // namespace

void UI_juggernautWarning::Awake() {
    if (glow) glowColor_ = glow->color;
    if (lamp) {
        lampColor_ = lamp->color;
        lampScale_ = lamp->node().localScale();
    }
    if (sign) signColor_ = sign->color;
    Show(0, 0);
}

float UI_juggernautWarning::Level() {
    const StageControl* stage = StageControl::_instance;
    if (!stage || stage->state != GameState::GAME || stage->isCheckingGameover || stage->isGameover ||
        StageControl::GAME_SPEED <= 0)
        return 0;
    // The count toward the next juggernaut runs while the brake is held outside a boost.
    float due = 0;
    if (stage->isBreaking && !stage->isBoosting) {
        const float share =
            stage->juggernautAppearStack / tuning_limits::Divisor(DataControl::GAME_OVER_DELAY);
        due = std::clamp((share - kWarnFrom) / (1 - kWarnFrom), 0.0f, 1.0f);
    }
    return std::max(due, Chase(*stage));
}

void UI_juggernautWarning::Update() {
    const float level = Level();
    if (level <= 0) {
        if (level_ > 0) Show(0, 0);
        level_ = 0;
        phase_ = 0;
        return;
    }
    // Real time: the flashing keeps its pace whatever the run's speed.
    phase_ += engine::Time::unscaledDeltaTime() * (kSlowRate + (kFastRate - kSlowRate) * level);
    phase_ -= std::floor(phase_);
    level_ = level;
    Show(level, 0.5f - 0.5f * std::cos(phase_ * 2 * std::numbers::pi_v<float>));
}

void UI_juggernautWarning::Show(float level, float pulse) {
    if (engine::SceneObject* m = mark.get()) {
        if (m->activeSelf() != (level > 0)) m->SetActive(level > 0);
    }
    if (level <= 0) return;
    if (glow) glow->color = WithAlpha(glowColor_, level * (0.45f + 0.55f * pulse));
    if (lamp) {
        lamp->color = WithAlpha(lampColor_, 0.55f + 0.45f * std::max(pulse, level));
        lamp->node().SetLocalScale(lampScale_ * (1 + kLampPulse * pulse * level));
    }
    if (sign) sign->color = WithAlpha(signColor_, 0.7f + 0.3f * pulse);
}
