// UI_GameRetryPopup: the continue offer spawned on a crash. With a rewarded video ready and no continue
// used in this run it drops its panel in and counts four unscaled seconds down; a watched video shows the
// play control that resumes the run in boost. Otherwise it triggers the final game over and raises its
// game-over control, which may show an interstitial on the way back to the title.
#pragma once
#include <vector>

#include "engine/core/core.h"
#include "engine/core/pool_allocator.h"

namespace engine {
class UIImage;
class UIRect;
class UIText;
}  // namespace engine
class UI_GameOverBoard;

class UI_GameRetryPopup : public engine::Behaviour {
public:
    engine::UIImage* gauge = nullptr;
    engine::UIRect* gaugeFrame = nullptr;
    engine::UIImage* bg = nullptr;
    bool isVideoRewarded = false;

private:
    float runtime = 4;

public:
    // From the block pool: the offer is built afresh at every crash, and its list with it.
    engine::PooledVector<engine::UIImage*> baseMenus;
    engine::UIRect* gameoverbutton = nullptr;
    engine::UIRect* nothanksbutton = nullptr;

private:
    bool onDeactiveAnim = false;

public:
    engine::UIRect* startButton = nullptr;
    // The watch-video control's plate: it looks unavailable (greyed, its icon and label faint) while no
    // video is ready to be shown.
    engine::UIImage* watchButton = nullptr;
    // The whole seconds left, in the middle of the ring.
    engine::UIText* countdownLabel = nullptr;
    // The card of the game-over stage (distance, best, coins); out of sight until that stage.
    UI_GameOverBoard* gameoverBoard = nullptr;

private:
    engine::Vec2 gameoverdesignpos{0, 0};
    bool isSeeingVideo = false;
    bool isRewardVideoUsed = false;
    bool isCounting = false;
    bool isGameoverButtonUp = false;
    bool onClose = false;

public:
    static constexpr float kCountdownSeconds = 4;
    static constexpr float kFrameHiddenY = 1400;
    static constexpr float kFrameShownY = 404;
    static constexpr float kNoThanksGoneY = 1200;
    static constexpr float kGameOverHiddenY = -500;
    static constexpr float kInterstitialChance = 0.5f;  // shown when the draw is above this

    void Awake() override;
    void Update() override;  // the back key, the watch control's look

    void WatchVideo();
    void NoThanks();
    void StartCount();
    engine::Routine CountDown();
    void ShowPlayButton();
    void DeactivateBase();
    void Close();
    void GameOverRewardVideoUnavailable();
    void GoToMenu();

    // Read-only views of the offer's state (tests, telemetry).
    float secondsLeft() const { return runtime; }
    bool counting() const { return isCounting; }
    bool seeingVideo() const { return isSeeingVideo; }
    bool gameoverButtonUp() const { return isGameoverButtonUp; }
    bool closing() const { return onClose; }
    bool rewardVideoUsedAtStart() const { return isRewardVideoUsed; }
    engine::Vec2 gameoverDesignPosition() const { return gameoverdesignpos; }
    bool watchLooksReady() const { return watchLooksReady_; }

private:
    void OnVideoEnd(bool _res);
    void ShowWatchReady(bool ready);
    void ShowSecondsLeft();
    // The game-over stage has begun: the card comes in with the control.
    void ShowGameOverBoard();

    engine::Color watchReadyColor_{1, 1, 1, 1};
    bool watchLooksReady_ = true;
    int shownSeconds_ = -1;
};
