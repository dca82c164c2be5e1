// UIControl: the HUD and screen-flow controller of the game scene. It owns the run's labels and the fever
// gauge that follows the cart, switches between the title, the run and the skin shop, spawns the popups,
// handles the back key and the focus rules (save on loss, pause popup on return), the sound and vibration
// toggles and the haptic hooks.
#pragma once
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "ui/hud/RunSummary.h"

namespace engine {
class UIText;
class UIImage;
class UIRect;
}  // namespace engine
class UI_customFontHandle;

class UIControl : public engine::Behaviour {
public:
    engine::Template devoptionPrefab;
    engine::Template gameoverPrefab;
    engine::Template retryPrefab;
    engine::Template offpopupPrefab;
    engine::Template pausePopupPrefab;
    engine::Ref<engine::SceneObject> maintitle;
    engine::Ref<engine::SceneObject> ingameUI;
    engine::Ref<engine::SceneObject> skinUI;
    engine::Template moreGamesPopupPrefab;
    static inline UIControl* _instance = nullptr;
    engine::UIText* score = nullptr;
    UI_customFontHandle* bestScore = nullptr;
    UI_customFontHandle* userCoin = nullptr;
    UI_customFontHandle* ingameCoin = nullptr;
    engine::Node* feverGaugePosition = nullptr;
    engine::UIImage* feverGauge = nullptr;
    engine::UIImage* feverGaugeWhite = nullptr;
    engine::Node* ingameMidPopup = nullptr;
    engine::UIText* debugScreen = nullptr;
    engine::UIRect* feverAnimPos = nullptr;
    // The HUD plates the game-over card repeats (the score and the best): they give way to the card and
    // come back with the title.
    std::vector<engine::Ref<engine::SceneObject>> scorePlates;
    static inline bool isPaused = false;
    static inline bool requestPausePopup = false;

    static constexpr engine::Color kGaugeYellow{1, 0.9411765f, 0, 1};
    static constexpr engine::Color kOverlayHidden{1, 0.9411765f, 0, 0};
    static constexpr float kBoostSlideY = -700;
    static constexpr float kBoostSlideSeconds = 0.3f;

    // --- lifecycle ---
    void Awake() override;
    void Start() override;
    void Update() override;  // the back key, then the pause request
    void OnFocus(bool focused) override;
    void OnDestroy() override;

    // --- HUD values ---
    void SetPlayerScore(int _score);
    void RefreshPlayerBestScore();
    void RefreshUserCoin();
    void OpenIngameUI();
    void HideIngameUI();

    // --- fever gauge and boost ---
    void RefreshBoostGaugeColor();
    void BoostAnimEnd();
    void StartBoost();
    void ActivateBoost();
    void UseItem();
    void HideBooster();
    void ShowBooster();

    // --- screen flow ---
    void StartGame();
    void EndGame();
    bool ShowVideoChance();
    void ShowGameOver();
    void ShowSkinUI();
    void HideSkinUI();
    void OpenSkins();
    void OpenRanking();
    void OpenAchievement();
    void OpenMoreGame();
    void OpenDevSetting();

    // --- settings toggles ---
    void ToggleSound();
    void ToggleVibe();

    // --- haptics ---
    void VibeDeath();
    void VibeCoin();
    void VibeBreaks();
    engine::Routine vibeBreaks(float _deltahapt);

    // --- debug text ---
    void ToggleDebugText();
    void SetDebugText(const std::string& _cont);

    // The last random overlay colour of the boost flicker.
    const engine::Color& lastGaugeColor() const { return fgc; }

    // Places the fever gauge next to the cart on screen and fills it (0 to 1): the end of every run frame.
    void FollowCart(float _fill);

    // The run as the game-over screen tells it: its distance, the best with it counted, the coins picked
    // up since it started and whether it beat the best it started with.
    RunSummary CurrentRunSummary() const;

private:
    // Subscribe, from Awake, to the run controller's events and to the cart's coin pick-ups. Both are built
    // before the screens (the world, then the HUD, in one batch), so both are there by then.
    void ListenToStage();
    void ListenToCart();

    void BackKey();
    void PausePopupRequest();
    // The fever gauge (its anchor and everything under it) shows only during a run.
    void ShowFeverGauge(bool shown);
    void ShowScorePlates(bool shown);
    static void PlayButtonSound();
    // The shop seam: whether it is fully shown, and its show and hide.
    static bool ShopIsSeen();
    void ShowShop();
    void HideShop();
    void ShowTitle();
    void HideTitle();

    engine::Color fgc{0, 0, 0, 1};
    // Taken when a run starts, for the game-over screen.
    int runStartBest_ = 0;
    int runStartCoins_ = 0;
};
