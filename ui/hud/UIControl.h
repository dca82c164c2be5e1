// UIControl: the HUD and screen-flow controller of the game scene (score and coin labels, the fever gauge
// that follows the cart, popups, haptic hooks). This first cut carries every field and the operations the
// run, the rails, the cart and the services call; the screens area gives the rest of its behaviour.
#pragma once
#include <string>

#include "engine/core/core.h"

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
    engine::Template movetogoogleplayPrefab;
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
    static inline bool isPaused = false;
    static inline bool requestPausePopup = false;

    void Awake() override;
    void OnDestroy() override;

    void SetPlayerScore(int _score);
    void RefreshPlayerBestScore();
    void RefreshUserCoin();
    void HideIngameUI();
    void RefreshBoostGaugeColor();
    void BoostAnimEnd();
    void EndGame();
    bool ShowVideoChance();
    void VibeDeath();
    void VibeCoin();
    void VibeBreaks();

private:
    engine::Color fgc{0, 0, 0, 1};
};
