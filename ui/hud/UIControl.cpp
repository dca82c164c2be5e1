// UIControl: lifecycle, HUD values, the fever gauge and boost banner, screen flow, toggles, haptic hooks,
// debug text, the per-frame back key and pause request with the focus rule that feeds it, and the shop seam.
#include "ui/hud/UIControl.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "data/DataControl.h"
#include "data/PlatformServices.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_tween.h"
#include "platform/haptics.h"
#include "player/CameraControl.h"
#include "player/PlayerControl.h"
#include "run/InputControl.h"
#include "run/StageControl.h"
#include "services/SocialControl.h"
#include "services/SoundControl.h"
#include "ui/popups/UI_pauseGamePopup.h"
#include "ui/popups/UI_quitGamePopup.h"
#include "ui/shop/UI_skinControl.h"
#include "ui/title/UI_titleControl.h"
#include "ui/widgets/UI_customFontHandle.h"

namespace {

platform::Haptics* Haptics() {
    return PlatformServices::Installed().haptics;
}

// A popup counts as live from its creation until it is destroyed (not only until it is removed).
template <class T>
T* LivePopup() {
    T* popup = T::_instance.get();
    if (!popup || popup->isDestroyed() || popup->sceneObject().isDestroyed()) return nullptr;
    return popup;
}

UI_titleControl* TitleOn(const engine::Ref<engine::SceneObject>& maintitle) {
    engine::SceneObject* title = maintitle.get();
    return title ? title->Get<UI_titleControl>() : nullptr;
}

}  // namespace

// ---- lifecycle ----

void UIControl::Awake() {
    if (debugScreen) debugScreen->sceneObject().SetActive(false);
    if (engine::SceneObject* title = maintitle.get()) title->SetActive(true);
    _instance = this;
    HideIngameUI();
    ListenToStage();
    ListenToCart();
    // The play area under the HUD: its presses get the brake haptic.
    std::vector<InputControl*> playAreas;
    sceneObject().GetAllInChildren(playAreas);
    const engine::Ref<UIControl> self(this);
    for (InputControl* area : playAreas) {
        area->onBrakePressed.AddListener([self] {
            if (UIControl* hud = self.get()) hud->VibeBreaks();
        });
    }
}

void UIControl::ListenToCart() {
    PlayerControl* cart = PlayerControl::_instance;
    if (!cart) return;
    const engine::Ref<UIControl> self(this);
    cart->onCoinCollected.AddListener([self] {
        if (UIControl* hud = self.get()) {
            hud->RefreshUserCoin();
            hud->VibeCoin();
        }
    });
}

void UIControl::ListenToStage() {
    StageControl* stage = StageControl::_instance;
    if (!stage) return;
    const engine::Ref<UIControl> self(this);
    // Each listener does what the run controller used to call, in the same place of its step.
    stage->onRunStarted.AddListener([self] {
        if (UIControl* hud = self.get()) {
            hud->runStartBest_ = DataControl::RECORD_BEST;
            hud->runStartCoins_ = DataControl::PLAYER_COIN;
            hud->RefreshUserCoin();
            hud->SetPlayerScore(0);
            hud->RefreshPlayerBestScore();
        }
    });
    stage->onScoreChanged.AddListener([self](int score) {
        if (UIControl* hud = self.get()) hud->SetPlayerScore(score);
    });
    stage->onContinueOffered.AddListener([self] {
        if (UIControl* hud = self.get()) hud->ShowVideoChance();
    });
    stage->onRunEnded.AddListener([self] {
        if (UIControl* hud = self.get()) {
            hud->RefreshPlayerBestScore();
            hud->VibeDeath();
            hud->HideIngameUI();
            hud->ShowScorePlates(false);  // the game-over card tells them now
        }
    });
    stage->onBackToMenu.AddListener([self] {
        if (UIControl* hud = self.get()) hud->EndGame();
    });
    stage->onBoostFrame.AddListener([self] {
        if (UIControl* hud = self.get()) hud->RefreshBoostGaugeColor();
    });
    stage->onBoostEnded.AddListener([self] {
        if (UIControl* hud = self.get()) hud->BoostAnimEnd();
    });
    stage->onRunFrameShown.AddListener([self](float fill) {
        if (UIControl* hud = self.get()) hud->FollowCart(fill);
    });
}

void UIControl::FollowCart(float _fill) {
    // The node gets the pixel point with the distance from the camera as z, and the gauge's rect is moved
    // onto the matching canvas point.
    const CameraControl* rig = CameraControl::_instance;
    const PlayerControl* cart = PlayerControl::_instance;
    if (feverGaugePosition && rig && rig->mainCamera && cart) {
        const engine::Vec3 screen = rig->mainCamera->WorldToScreenPoint(cart->node().position());
        feverGaugePosition->SetPosition(screen);
        auto* rect = feverGaugePosition->object().Get<engine::UIRect>();
        const auto* canvas = scene().GetSystem<engine::UICanvas>();
        if (rect && canvas) rect->SetCanvasPosition(canvas->ScreenToCanvas(engine::Vec2(screen.x, screen.y)));
    }
    if (feverGauge) {
        feverGauge->SetFillAmount(_fill);
        if (feverGaugeWhite) feverGaugeWhite->SetFillAmount(feverGauge->fillAmount());
    }
}

RunSummary UIControl::CurrentRunSummary() const {
    RunSummary summary;
    const StageControl* stage = StageControl::_instance;
    summary.distance = stage ? stage->currentRailPassed : DataControl::RECORD_LAST;
    summary.best = DataControl::RECORD_BEST;
    summary.newRecord = summary.distance > runStartBest_;
    const long long earned = static_cast<long long>(DataControl::PLAYER_COIN) - runStartCoins_;
    summary.coins = static_cast<int>(std::clamp(earned, 0LL, static_cast<long long>(INT_MAX)));
    return summary;
}

void UIControl::Start() {
    SetPlayerScore(DataControl::RECORD_LAST);
    RefreshPlayerBestScore();
    RefreshUserCoin();  // the title's counter shows the saved coins from the first frame
}

void UIControl::Update() {
    BackKey();
    PausePopupRequest();
}

void UIControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void UIControl::BackKey() {
    if (!engine::Input::backKeyReleased()) return;
    // 1. A fully shown shop takes the key for itself.
    if (ShopIsSeen()) {
        HideShop();
        return;
    }
    // 2. On the title the key toggles the quit popup.
    StageControl* stage = StageControl::_instance;
    if (stage && stage->state == GameState::MENU) {
        if (UI_quitGamePopup* quit = LivePopup<UI_quitGamePopup>()) {
            quit->OffPopup();
        } else {
            scene().Spawn(offpopupPrefab);
        }
    }
    // 3. In any state it closes an open pause popup.
    if (UI_pauseGamePopup* pause = LivePopup<UI_pauseGamePopup>()) pause->OffPopup();
}

void UIControl::PausePopupRequest() {
    if (!requestPausePopup) return;
    if (!LivePopup<UI_pauseGamePopup>()) scene().Spawn(pausePopupPrefab);
    requestPausePopup = false;
}

void UIControl::OnFocus(bool focused) {
    if (!focused) {
        isPaused = true;
        if (DataControl::_instance) DataControl::_instance->SaveUserData();
        return;
    }
    if (!isPaused) return;
    isPaused = false;
    // Only flags here: the popup is spawned by the next frame's Update, never inside the focus callback.
    const StageControl* stage = StageControl::_instance;
    if (stage && stage->state == GameState::GAME && !stage->isGameover && !stage->isCheckingGameover)
        requestPausePopup = true;
}

// ---- HUD values ----

void UIControl::SetPlayerScore(int _score) {
    if (score) score->SetText(static_cast<long long>(_score));
}

void UIControl::RefreshPlayerBestScore() {
    if (bestScore) bestScore->SetText(std::to_string(DataControl::RECORD_BEST));
}

void UIControl::RefreshUserCoin() {
    // Both labels, whether or not their group shows: a group switched off (the HUD while the shop is open)
    // would otherwise come back with the figure from before a purchase.
    const std::string coins = std::to_string(DataControl::PLAYER_COIN);
    if (ingameCoin) ingameCoin->SetText(coins);
    if (userCoin) userCoin->SetText(coins);
}

void UIControl::OpenIngameUI() {
    if (engine::SceneObject* hud = ingameUI.get()) hud->SetActive(true);
    SetPlayerScore(DataControl::RECORD_LAST);
    RefreshPlayerBestScore();
    ShowFeverGauge(true);
    ShowScorePlates(true);
}

void UIControl::ShowFeverGauge(bool shown) {
    if (feverGaugePosition) feverGaugePosition->object().SetActive(shown);
}

void UIControl::ShowScorePlates(bool shown) {
    for (const engine::Ref<engine::SceneObject>& plate : scorePlates)
        if (engine::SceneObject* o = plate.get()) o->SetActive(shown);
}

void UIControl::HideIngameUI() {
    if (feverGauge) feverGauge->color = kGaugeYellow;
    if (feverGaugeWhite) feverGaugeWhite->color = kOverlayHidden;
    if (feverGauge) feverGauge->SetFillAmount(0);
    if (feverGaugeWhite) feverGaugeWhite->SetFillAmount(feverGauge ? feverGauge->fillAmount() : 0.0f);
    // An empty gauge means nothing outside a run: it leaves with the run and comes back with the next.
    ShowFeverGauge(false);
}

// ---- fever gauge and boost ----

void UIControl::RefreshBoostGaugeColor() {
    const float r = engine::Random::Range(0.5f, 1.0f);
    const float g = engine::Random::Range(0.5f, 1.0f);
    const float b = engine::Random::Range(0.5f, 1.0f);
    fgc = engine::Color(r, g, b, 1.0f);
    if (feverGaugeWhite) feverGaugeWhite->color = fgc;
}

void UIControl::BoostAnimEnd() {
    if (feverAnimPos)
        engine::ui::TweenAnchorPosY(*feverAnimPos, 0, kBoostSlideSeconds).SetEase(engine::Ease::InOutExpo);
    if (feverGauge) feverGauge->color = kGaugeYellow;
    if (feverGaugeWhite) feverGaugeWhite->color = kOverlayHidden;
}

void UIControl::StartBoost() {
    if (!(StageControl::GAME_SPEED > 0.5f)) return;
    if (feverAnimPos)
        engine::ui::TweenAnchorPosY(*feverAnimPos, kBoostSlideY, kBoostSlideSeconds)
            .SetEase(engine::Ease::InOutExpo);
    if (StageControl::_instance) StageControl::_instance->StartBoost();
}

// Controls of an earlier item design that the scene may still bind; they do nothing on purpose.
void UIControl::ActivateBoost() {}
void UIControl::UseItem() {}
void UIControl::HideBooster() {}
void UIControl::ShowBooster() {}

// ---- screen flow ----

void UIControl::PlayButtonSound() {
    if (SoundControl::_instance) SoundControl::_instance->PlayUISound(UISounds::BUTTON);
}

void UIControl::ShowTitle() {
    if (UI_titleControl* title = TitleOn(maintitle)) title->Show();
}

void UIControl::HideTitle() {
    if (UI_titleControl* title = TitleOn(maintitle)) title->Hide();
}

void UIControl::StartGame() {
    if (SocialControl::_instance) SocialControl::_instance->HideBanner();
    OpenIngameUI();
    HideTitle();
    if (StageControl::_instance) StageControl::_instance->StartGame();
    PlayButtonSound();
}

void UIControl::EndGame() {
    // The title shows what the run just changed: a new best and the coins picked up.
    RefreshPlayerBestScore();
    RefreshUserCoin();
    ShowFeverGauge(false);
    ShowScorePlates(true);
    ShowTitle();
}

bool UIControl::ShowVideoChance() {
    scene().Spawn(retryPrefab);
    return true;
}

void UIControl::ShowGameOver() {
    scene().Spawn(gameoverPrefab);
}

void UIControl::ShowSkinUI() {
    if (engine::SceneObject* hud = ingameUI.get()) hud->SetActive(false);
    HideTitle();
    ShowShop();
}

void UIControl::HideSkinUI() {
    ShowTitle();
    HideShop();
}

void UIControl::OpenSkins() {
    ShowSkinUI();
    PlayButtonSound();
}

void UIControl::OpenRanking() {
    if (SocialControl::_instance) SocialControl::_instance->ShowLeaderboard();
    PlayButtonSound();
}

void UIControl::OpenAchievement() {
    if (SocialControl::_instance) SocialControl::_instance->ShowAchievements();
    PlayButtonSound();
}

void UIControl::OpenMoreGame() {
    scene().Spawn(moreGamesPopupPrefab);
    PlayButtonSound();
}

void UIControl::OpenDevSetting() {
    if (engine::SceneObject* panel = scene().Spawn(devoptionPrefab)) panel->node().SetParent(&node(), false);
}

// ---- settings toggles ----

void UIControl::ToggleSound() {
    DataControl::PREFS_VOLUME = DataControl::PREFS_VOLUME <= 0 ? 1 : 0;
    if (SoundControl::_instance) SoundControl::_instance->RefreshVolume();
    PlayButtonSound();
}

void UIControl::ToggleVibe() {
    DataControl::PREFS_VIBE = DataControl::PREFS_VIBE <= 0 ? 1 : 0;
    PlayButtonSound();
}

// ---- haptics ----

void UIControl::VibeDeath() {
    if (DataControl::PREFS_VIBE == 0) return;
    if (platform::Haptics* haptics = Haptics()) haptics->Play(platform::HapticKind::Failure);
}

// The coin and brake hooks only ask whether haptics exist; they stay silent by design.
void UIControl::VibeCoin() {
    if (platform::Haptics* haptics = Haptics()) (void)haptics->IsSupported();
}

void UIControl::VibeBreaks() {
    if (platform::Haptics* haptics = Haptics()) (void)haptics->IsSupported();
}

engine::Routine UIControl::vibeBreaks(float _deltahapt) {
    if (platform::Haptics* haptics = Haptics()) haptics->Play(platform::HapticKind::Heavy);
    co_await engine::WaitSeconds{_deltahapt};
    if (platform::Haptics* haptics = Haptics()) haptics->Play(platform::HapticKind::Medium);
    co_await engine::WaitSeconds{_deltahapt};
    if (platform::Haptics* haptics = Haptics()) haptics->Play(platform::HapticKind::Light);
}

// ---- debug text ----

void UIControl::ToggleDebugText() {
    if (!debugScreen) return;
    engine::SceneObject& label = debugScreen->sceneObject();
    label.SetActive(!label.activeSelf());
}

void UIControl::SetDebugText(const std::string& _cont) {
    if (debugScreen && debugScreen->sceneObject().activeSelf()) debugScreen->SetText(_cont);
}

// ---- Seam to the skin shop: whether it is fully shown, and its show and hide.

namespace {

UI_skinControl* ShopOn(const engine::Ref<engine::SceneObject>& skinUI) {
    if (engine::SceneObject* o = skinUI.get())
        if (auto* shop = o->Get<UI_skinControl>()) return shop;
    return UI_skinControl::_instance;
}

}  // namespace

bool UIControl::ShopIsSeen() {
    return UI_skinControl::_instance && UI_skinControl::_instance->isSeen;
}

void UIControl::ShowShop() {
    if (UI_skinControl* shop = ShopOn(skinUI)) shop->Show();
}

void UIControl::HideShop() {
    if (UI_skinControl* shop = ShopOn(skinUI)) shop->Hide();
}
