// UIControl, first cut: registers the singleton and spawns the continue offer; the label, gauge, title
// and haptic effects are filled in by the screens area on top of these same operations.
#include "ui/hud/UIControl.h"

void UIControl::Awake() {
    _instance = this;
    HideIngameUI();
}

void UIControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void UIControl::SetPlayerScore(int /*_score*/) {}

void UIControl::RefreshPlayerBestScore() {}

void UIControl::RefreshUserCoin() {}

void UIControl::HideIngameUI() {}

void UIControl::RefreshBoostGaugeColor() {
    fgc = engine::Color(engine::Random::Range(0.5f, 1.0f), engine::Random::Range(0.5f, 1.0f),
                        engine::Random::Range(0.5f, 1.0f), 1.0f);
}

void UIControl::BoostAnimEnd() {}

void UIControl::EndGame() {}

bool UIControl::ShowVideoChance() {
    scene().Spawn(retryPrefab);
    return true;
}

void UIControl::VibeDeath() {}

void UIControl::VibeCoin() {}

void UIControl::VibeBreaks() {}
