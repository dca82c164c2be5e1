// The game-over card: entrance, the distance counting up, then the badge of a beaten best.
#include "ui/popups/UI_GameOverBoard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_tween.h"

namespace {
// The badge swings between 0.95 and 1.05 of its size, one beat taking 2π / 6, about 1.05 seconds.
constexpr float kPulseAmount = 0.05f;
constexpr float kPulseSpeed = 6.0f;  // radians per real second
}  // namespace

void UI_GameOverBoard::Hide() {
    shown_ = false;
    badgeUp_ = false;
    elapsed_ = 0;
    if (panel) panel->SetLocalScale(0.0f);
    if (newRecord) newRecord->SetLocalScale(0.0f);
}

void UI_GameOverBoard::Show(const RunSummary& summary) {
    Hide();
    summary_ = summary;
    shown_ = true;
    // No distance is -1, so the call below gets past the unchanged-value check and writes 0 over
    // whatever an earlier run left.
    shownDistance_ = -1;
    ShowDistance(0);
    if (best) best->SetText(summary.best);
    if (bestCaption) bestCaption->SetText(summary.newRecord ? "NEW BEST" : "BEST");
    if (coins) coins->SetText("+" + std::to_string(summary.coins));
    if (panel) engine::ui::TweenScale(*panel, 1.0f, kOpenSeconds).SetEase(engine::Ease::OutBack);
}

void UI_GameOverBoard::Update() {
    if (!shown_) return;
    elapsed_ += engine::Time::unscaledDeltaTime();
    // The count starts once the card has landed and slows down towards the real figure.
    const float t = std::clamp((elapsed_ - kOpenSeconds) / kCountSeconds, 0.0f, 1.0f);
    // At 0.65 s, t is 0.5 and eased is 0.875, so a run of 200 reads 175.
    const float eased = engine::EvaluateEase(engine::Ease::OutCubic, t);
    // The last step takes the stored integer itself, as the float product is truncated and loses
    // precision on very large distances.
    ShowDistance(t >= 1 ? summary_.distance
                        : static_cast<int>(static_cast<float>(summary_.distance) * eased));
    if (!summary_.newRecord || !newRecord) return;
    const float badgeAt = kOpenSeconds + kCountSeconds;
    if (!badgeUp_) {
        if (elapsed_ < badgeAt) return;
        badgeUp_ = true;
        engine::ui::TweenScale(*newRecord, 1.0f, kBadgeSeconds).SetEase(engine::Ease::OutBack);
    } else if (elapsed_ >= badgeAt + kBadgeSeconds) {
        // Measured from the end of the badge's entrance, at 1.35 s, so the sine starts at zero and
        // the pulse takes over at scale 1 without a jump.
        const float phase = (elapsed_ - badgeAt - kBadgeSeconds) * kPulseSpeed;
        newRecord->SetLocalScale(1.0f + kPulseAmount * std::sin(phase));
    }
}

void UI_GameOverBoard::ShowDistance(int value) {
    if (value == shownDistance_) return;
    shownDistance_ = value;
    if (distance) distance->SetText(value);
}
