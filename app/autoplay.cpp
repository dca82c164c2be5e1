// The bot's reading of the track and of the screens.
#include "app/autoplay.h"

#include <cmath>

#include "app/session.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/headless_input.h"
#include "platform/local_ad_network.h"
#include "platform/local_platform.h"
#include "player/PlayerControl.h"
#include "rails/rail/EnemyControl.h"
#include "rails/rail/RailControl.h"
#include "rails/wagon/WagonControl.h"
#include "run/StageControl.h"
#include "ui/hud/UIControl.h"
#include "ui/popups/UI_GameOverPopup.h"
#include "ui/popups/UI_GameRetryPopup.h"

namespace app {
namespace {

constexpr float kLookAheadSeconds = 0.75f;
constexpr float kTrackHalfWidth = 1.35f;  // half a wagon plus half the cart, with a little margin

// The buttons the bot taps, made once: a name built from a literal at each tap would reach the heap when it
// is longer than a string holds in place.
const std::string kGameOverButton = "GameOverButton";
const std::string kPlayButton = "PlayButton";
const std::string kWatchVideoButton = "WatchVideoButton";
const std::string kNoThanksButton = "NoThanksButton";
const std::string kToMainButton = "ToMainButton";
const std::string kTapToStart = "TapToStart";
const std::string kPlayArea = "PlayArea";

float Wrap(float x, float left, float right) {
    const float span = right - left;
    if (span <= 0) return x;
    while (x > right) x -= span;
    while (x < left) x += span;
    return x;
}

}  // namespace

Autoplay::Autoplay(Session& session, engine::HeadlessInput& input, const BotStyle& style)
    : session_(session), input_(input), style_(style) {
    if (style_.brake == BotStyle::Brake::Human)
        reflex_ = std::make_unique<HumanReflex>(style_.reflexes, style_.frameSeconds, style_.seed);
}

Autoplay::~Autoplay() = default;

bool Autoplay::WantsBrake(bool boosting) {
    switch (style_.brake) {
        case BotStyle::Brake::Idle:
            return false;
        case BotStyle::Brake::Human:
            // A boost makes the cart unhurtable: a person sees that and lets go too.
            return reflex_->Frame(!boosting && DangerAhead()) && !boosting;
        case BotStyle::Brake::Perfect:
            break;
    }
    return !boosting && DangerAhead();
}

bool Autoplay::DangerAhead() {
    StageControl* stage = StageControl::_instance;
    PlayerControl* player = PlayerControl::_instance;
    if (!stage || !player || !stage->railParent) return false;
    const float cartZ = player->node().position().z;
    const float speed = std::max(StageControl::PLAYER_SPEED, 0.5f);
    for (engine::Node* c : stage->railParent->children()) {
        auto* rail = c->object().Get<RailControl>();
        if (!rail || rail->emcPool.empty()) continue;
        const float z = c->position().z - cartZ;
        if (z < -0.6f || z > speed * kLookAheadSeconds + 1.0f) continue;
        const float t = std::max(z, 0.0f) / speed;
        const float left = rail->railLeftEnd ? rail->railLeftEnd->localPosition().x : -16;
        const float right = rail->railRightEnd ? rail->railRightEnd->localPosition().x : 16;
        for (EnemyControl* slot : rail->emcPool) {
            if (!slot || !slot->isActivated) continue;
            const float x = slot->node().localPosition().x;
            const float step =
                rail->thisRailConveyDirection * rail->thisRailConveySpeed * StageControl::GAME_SPEED;
            // occupied now or by the time the rail arrives (either end of the interval)
            const float later = Wrap(x + step * (t + 0.15f), left, right);
            const float sooner = Wrap(x + step * std::max(t - 0.15f, 0.0f), left, right);
            if (std::fabs(later) < kTrackHalfWidth || std::fabs(sooner) < kTrackHalfWidth ||
                (sooner < 0) != (later < 0)) {
                return true;
            }
        }
    }
    return false;
}

bool Autoplay::TapIfActive(const std::string& name, std::vector<LoggedInput>& out) {
    engine::Vec2 at;
    if (!input_.TryCenterOf(name, at)) return false;
    out.push_back({0, "down", engine::Input::kMousePointerId, at.x, at.y, ""});
    out.push_back({0, "up", engine::Input::kMousePointerId, at.x, at.y, ""});
    cooldown_ = 20;
    return true;
}

bool Autoplay::PlayAreaCenter(engine::Vec2& at) {
    // Found once and kept: a search walks every object of the scene, and the bot brakes hundreds of times
    // a run. A play area that went away or was hidden is looked for again.
    if (const engine::SceneObject* area = playArea_.get(); area && input_.TryCenterOf(*area, at)) return true;
    engine::SceneObject* found = input_.TryFind(kPlayArea);
    playArea_ = found;
    return found && input_.TryCenterOf(*found, at);
}

void Autoplay::Hold(bool hold, std::vector<LoggedInput>& out) {
    if (hold == holding_) return;
    engine::Vec2 at;
    if (!PlayAreaCenter(at)) return;
    out.push_back({0, hold ? "down" : "up", kBrakePointer, at.x, at.y, ""});
    holding_ = hold;
}

bool Autoplay::OnTitle() const {
    StageControl* stage = StageControl::_instance;
    return stage && stage->state == GameState::MENU;
}

void Autoplay::Decide(std::vector<LoggedInput>& out) {
    StageControl* stage = StageControl::_instance;
    if (!stage) return;
    if (session_.platform().ads->Overlay().IsShowing()) return;  // videos play to their end by themselves
    if (cooldown_ > 0) {
        --cooldown_;
        if (stage->state != GameState::GAME || stage->isCheckingGameover) return;
    }
    if (stage->state == GameState::GAME && !stage->isCheckingGameover && !stage->isGameover) {
        Hold(WantsBrake(stage->isBoosting), out);
        return;
    }
    if (reflex_) reflex_->Reset();
    Hold(false, out);
    if (cooldown_ > 0) return;
    if (stage->state == GameState::GAME) {
        // the continue offer, read from the popup itself: watch, then play; or the game-over control
        engine::Node* hud = UIControl::_instance ? &UIControl::_instance->node() : nullptr;
        std::vector<UI_GameRetryPopup*>& offers = offers_;
        std::vector<UI_GameOverPopup*>& overs = overs_;
        offers.clear();
        overs.clear();
        if (hud) {
            hud->object().GetAllInChildren(offers, false);
            hud->object().GetAllInChildren(overs, false);
        }
        for (UI_GameRetryPopup* offer : offers) {
            if (offer->seeingVideo()) continue;
            if (offer->gameoverButtonUp()) {
                TapIfActive(kGameOverButton, out);
            } else if (offer->closing()) {
                continue;  // the panel is on its way out
            } else if (offer->isVideoRewarded) {
                TapIfActive(kPlayButton, out);
            } else if (offer->counting()) {
                TapIfActive(style_.takeContinue ? kWatchVideoButton : kNoThanksButton, out);
            }
            return;
        }
        if (!overs.empty()) TapIfActive(kToMainButton, out);
        return;
    }
    if (stage->state == GameState::MENU) TapIfActive(kTapToStart, out);
}

}  // namespace app
