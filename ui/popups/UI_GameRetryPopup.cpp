// UI_GameRetryPopup: the continue offer (drop-in, countdown on unscaled time, video, play control) and
// its game-over stage (the control back to the title, with the interstitial draw).
#include "ui/popups/UI_GameRetryPopup.h"

#include <algorithm>
#include <cmath>

#include "data/DataControl.h"
#include "engine/input/input.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_tween.h"
#include "run/StageControl.h"
#include "services/SocialControl.h"
#include "services/SoundControl.h"
#include "ui/hud/UIControl.h"
#include "ui/popups/UI_GameOverBoard.h"

namespace {
constexpr engine::Color kDimmerHidden{0, 0, 0, 0};
constexpr engine::Color kDimmerShown{0, 0, 0, 0.4f};
constexpr engine::Color kBaseFaded{1, 1, 1, 0};
constexpr float kQuick = 0.3f;
constexpr float kGameOverButtonSeconds = 0.4f;
constexpr float kUnavailableAlpha = 0.45f;

void ButtonSound() {
    if (SoundControl::_instance) SoundControl::_instance->PlayUISound(UISounds::BUTTON);
}
}  // namespace

// Chooses the popup's course once. Either the panel drops in and the countdown starts, or the game
// over begins at once with no offer. The hidden positions have to be set before that choice,
// because the tweens of both courses start from them.
void UI_GameRetryPopup::Awake() {
    // 1. Under the HUD's middle anchor, keeping the template's local placement.
    if (UIControl::_instance && UIControl::_instance->ingameMidPopup)
        node().SetParent(UIControl::_instance->ingameMidPopup, false);

    // 2. Everything starts out of sight.
    if (gaugeFrame) gaugeFrame->anchoredPosition.y = kFrameHiddenY;
    if (bg) bg->color = kDimmerHidden;
    if (startButton) startButton->SetLocalScale(0.0f);
    if (gameoverBoard) gameoverBoard->Hide();
    ShowSecondsLeft();

    // 3. The game-over control waits below the screen.
    if (gameoverbutton) {
        // The scene's placement is kept before the control is moved away; both routes into the
        // game over slide it back to this point.
        gameoverdesignpos = gameoverbutton->anchoredPosition;
        gameoverbutton->anchoredPosition = {gameoverdesignpos.x, kGameOverHiddenY};
    }

    // Must come before the first ShowWatchReady, which derives both looks of the button from this
    // colour.
    if (watchButton) watchReadyColor_ = watchButton->color;
    ShowWatchReady(SocialControl::isRewardedVideoAvailable);

    // 4. Whether this run had its continue already, before this popup changes it.
    isRewardVideoUsed = DataControl::REWARD_VIDEO_USED;

    // 5./6. Offer a continue only once per run and only with a video ready.
    if (SocialControl::isRewardedVideoAvailable && !DataControl::REWARD_VIDEO_USED) {
        // Marked as soon as the offer is made, not when a video is watched, so an offer that is
        // declined or runs out also uses up the run's continue.
        DataControl::REWARD_VIDEO_USED = true;
        engine::Ref<UI_GameRetryPopup> self(this);
        if (gaugeFrame) {
            // The countdown starts when the drop-in ends, so the 0.3 s entrance costs the player
            // no time. The callback checks its Ref because the popup may be gone by then.
            engine::ui::TweenAnchorPosY(*gaugeFrame, kFrameShownY, kQuick)
                .SetEase(engine::Ease::OutBounce)
                .OnComplete([self] {
                    if (UI_GameRetryPopup* popup = self.get()) popup->StartCount();
                });
        } else {
            StartCount();
        }
        if (bg) engine::ui::TweenColor(*bg, kDimmerShown, kQuick);
    } else {
        if (nothanksbutton) nothanksbutton->anchoredPosition.y = kNoThanksGoneY;
        GameOverRewardVideoUnavailable();
    }
}

void UI_GameRetryPopup::Update() {
    // Once the base controls fade out after a reward, their fade owns the look.
    if (!onDeactiveAnim) ShowWatchReady(SocialControl::isRewardedVideoAvailable);
    // The back key follows the stage: back to the title once the game over is up, a silent close
    // during the countdown, and otherwise the same as declining, which does no more than click
    // once the play control is showing.
    if (!engine::Input::backKeyReleased()) return;
    if (isGameoverButtonUp) {
        GoToMenu();
    } else if (isCounting) {
        Close();
    } else {
        NoThanks();
    }
}

void UI_GameRetryPopup::WatchVideo() {
    ButtonSound();
    isSeeingVideo = true;
    if (onDeactiveAnim) return;
    if (SocialControl::isRewardedVideoAvailable && SocialControl::_instance) {
        engine::Ref<UI_GameRetryPopup> self(this);
        SocialControl::_instance->ShowRewarded([self](bool _res) {
            if (UI_GameRetryPopup* popup = self.get()) popup->OnVideoEnd(_res);
        });
    }
}

// Update calls this each frame, so it acts only when availability changes and otherwise leaves the
// colours alone.
void UI_GameRetryPopup::ShowWatchReady(bool ready) {
    if (!watchButton || ready == watchLooksReady_) return;
    watchLooksReady_ = ready;
    const engine::Color c = watchReadyColor_;
    // Luma weights keep the plate's brightness while dropping its hue, then it is darkened by a
    // quarter: pure green (0, 1, 0) gives 0.59 and ends at about 0.44. Working from the kept
    // colour, not the current one, stops repeated switches from darkening it further.
    const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    watchButton->color = ready ? c : engine::Color(grey * 0.75f, grey * 0.75f, grey * 0.75f, c.a);
    // The icon and label on the plate.
    const float alpha = ready ? 1.0f : kUnavailableAlpha;
    for (engine::Node* child : watchButton->node().children()) {
        if (auto* image = child->object().Get<engine::UIImage>()) image->color.a = alpha;
        if (auto* text = child->object().Get<engine::UIText>()) text->color.a = alpha;
    }
}

// Only leaves flags for CountDown, which reads them at the end of a frame: a reward brings up the
// play control, anything else lets the clock go on from where it stood. A failed video never takes
// back a reward already earned.
void UI_GameRetryPopup::OnVideoEnd(bool _res) {
    if (_res) isVideoRewarded = true;
    if (SocialControl::_instance) SocialControl::_instance->LogAnalytics("Ads_RewardVideo_OnGameover");
    isSeeingVideo = false;
}

void UI_GameRetryPopup::NoThanks() {
    ButtonSound();
    // After a reward Close means resuming the run, so a press on the fading control must not reach
    // it.
    if (onDeactiveAnim) return;
    Close();
}

void UI_GameRetryPopup::StartCount() {
    StartRoutine(CountDown());
}

// Steps once at the end of each frame until a reward or the end of the time stops it. The reward
// is tested before time is taken off, so a video that ends with almost nothing left on the clock
// still counts.
engine::Routine UI_GameRetryPopup::CountDown() {
    isCounting = true;
    engine::WaitEndOfFrame wfe =
        StageControl::_instance ? StageControl::_instance->wfeInstance : engine::WaitEndOfFrame{};
    while (true) {
        co_await wfe;
        if (isSeeingVideo) continue;  // a video is playing: the clock stands still
        if (isVideoRewarded) {
            ShowPlayButton();
            isCounting = false;
            co_return;
        }
        runtime -= engine::Time::unscaledDeltaTime();
        if (runtime <= 0) {
            ShowSecondsLeft();
            Close();
            isCounting = false;
            co_return;
        }
        // The gauge fills as time runs out: empty with 4 seconds left, half full with 2, full at
        // 0.
        if (gauge) gauge->SetFillAmount(1.0f - 0.25f * runtime);
        ShowSecondsLeft();
    }
}

void UI_GameRetryPopup::ShowPlayButton() {
    // Set before the fades start: from here the watch and decline controls only click.
    onDeactiveAnim = true;
    engine::Ref<UI_GameRetryPopup> self(this);
    bool first = true;
    for (engine::UIImage* image : baseMenus) {
        if (!image) continue;
        // The icons and labels on the plates fade with them.
        for (engine::Node* child : image->node().children()) {
            if (auto* icon = child->object().Get<engine::UIImage>()) {
                const engine::Color c = icon->color;
                engine::ui::TweenColor(*icon, engine::Color(c.r, c.g, c.b, 0), kQuick);
            }
            if (auto* label = child->object().Get<engine::UIText>()) {
                const engine::Color c = label->color;
                engine::ui::TweenColor(*label, engine::Color(c.r, c.g, c.b, 0), kQuick);
            }
        }
        engine::Tween fade = engine::ui::TweenColor(*image, kBaseFaded, kQuick);
        // All the fades last equally long, so one completion is enough to switch the whole group
        // off. It hangs on the first image that is not null; with none there is nothing to switch
        // off.
        if (first) {
            fade.OnComplete([self] {
                if (UI_GameRetryPopup* popup = self.get()) popup->DeactivateBase();
            });
            first = false;
        }
    }
    if (startButton) engine::ui::TweenScale(*startButton, 1.0f, kQuick).SetEase(engine::Ease::OutBounce);
}

void UI_GameRetryPopup::DeactivateBase() {
    for (engine::UIImage* image : baseMenus) {
        if (image) image->sceneObject().SetActive(false);
    }
}

void UI_GameRetryPopup::Close() {
    // The countdown, the back key and the decline control can each ask to close, even during the
    // slide out. Only the first request counts, otherwise GameOver could run twice.
    if (onClose) return;
    onClose = true;
    if (bg) engine::ui::TweenColor(*bg, kDimmerHidden, kQuick);
    if (startButton) engine::ui::TweenScale(*startButton, 0.0f, kQuick);
    engine::Ref<UI_GameRetryPopup> self(this);
    auto panelGone = [self] {
        UI_GameRetryPopup* popup = self.get();
        if (!popup) return;
        // Read when the panel has gone, not when closing began, so a reward arriving during the
        // slide out still resumes the run. Without one the popup is not destroyed: it stays as the
        // game-over stage until GoToMenu.
        if (popup->isVideoRewarded) {
            if (StageControl::_instance) StageControl::_instance->ResumeGameAndMakePlayerInvincible();
            engine::Destroy(&popup->sceneObject());
            return;
        }
        if (StageControl::_instance) StageControl::_instance->GameOver();
        popup->isGameoverButtonUp = true;
        popup->ShowGameOverBoard();
        if (popup->nothanksbutton)
            engine::ui::TweenAnchorPosY(*popup->nothanksbutton, kNoThanksGoneY, kQuick)
                .SetEase(engine::Ease::InExpo);
        if (popup->gameoverbutton)
            engine::ui::TweenAnchorPos(*popup->gameoverbutton, popup->gameoverdesignpos,
                                       kGameOverButtonSeconds)
                .SetEase(engine::Ease::OutExpo);
    };
    if (gaugeFrame) {
        engine::ui::TweenAnchorPosY(*gaugeFrame, kFrameHiddenY, kQuick)
            .SetEase(engine::Ease::InBounce)
            .OnComplete(panelGone);
    } else {
        panelGone();
    }
}

// Reached from Awake when there is nothing to offer. It leads to the same stage as an unrewarded
// Close but has no panel to wait for, and the dimmer stays clear.
void UI_GameRetryPopup::GameOverRewardVideoUnavailable() {
    if (StageControl::_instance) StageControl::_instance->GameOver();
    isGameoverButtonUp = true;
    ShowGameOverBoard();
    if (gameoverbutton)
        engine::ui::TweenAnchorPos(*gameoverbutton, gameoverdesignpos, kGameOverButtonSeconds)
            .SetEase(engine::Ease::OutExpo);
}

void UI_GameRetryPopup::ShowSecondsLeft() {
    if (!countdownLabel) return;
    // Rounded up, so 2.3 seconds left reads 3 and 0 appears only when time is up. The last step
    // may overshoot below zero, which the lower bound hides.
    const int seconds = std::max(0, static_cast<int>(std::ceil(runtime)));
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    countdownLabel->SetText(seconds);
}

void UI_GameRetryPopup::ShowGameOverBoard() {
    // Without a HUD there is no run to read, so the card shows a default summary.
    if (gameoverBoard)
        gameoverBoard->Show(UIControl::_instance ? UIControl::_instance->CurrentRunSummary() : RunSummary{});
}

void UI_GameRetryPopup::GoToMenu() {
    // The control and the back key in the same frame: one return to the title, one draw.
    if (sceneObject().isDestroyed()) return;
    // Uses the flag as it stood before this popup, so declining the offer just made still allows
    // an interstitial, while a run that had its offer earlier gets none. The draw must exceed the
    // constant, so a higher value makes the ad rarer.
    if (!isRewardVideoUsed && engine::Random::Range(0.0f, 1.0f) > kInterstitialChance) {
        if (SocialControl::_instance) {
            SocialControl::_instance->ShowInterstitial();
            SocialControl::_instance->LogAnalytics("Ads_Interstitial_OnGameover");
        }
    }
    if (StageControl::_instance) StageControl::_instance->CleanAndGotoMenu();
    engine::Destroy(&sceneObject());
}
