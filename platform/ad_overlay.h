// platform::AdOverlay: the full-screen advert the local network shows, as a model a renderer draws and a
// headless test drives: kind, countdown on unscaled time, the texts a player reads and the close control.
// The ad unit stays inside: nothing shown names it.
#pragma once
#include <functional>
#include <string>

#include "engine/core/small_function.h"

namespace platform {

enum class AdOverlayKind { Interstitial, RewardedVideo };

class AdOverlay {
public:
    // How a showing ended: watched to the end of the countdown, or closed early with the close control.
    using Ended = engine::SmallFunction<void(bool watchedToEnd), 32>;  // a weak hold, kept in place

    bool IsShowing() const { return showing_; }
    AdOverlayKind Kind() const { return kind_; }
    double Duration() const { return duration_; }
    double SecondsLeft() const { return secondsLeft_; }
    // Whole seconds left as shown on screen (rounded up).
    int CountdownSeconds() const { return shownSeconds_; }
    // The share of the countdown still to run, 1 at the start down to 0 (0 for an advert of no length).
    double Remaining() const { return duration_ > 0 ? secondsLeft_ / duration_ : 0; }
    const std::string& Title() const { return title_; }
    // What the advert asks of the player ("Watch to the end to earn your reward").
    const std::string& Body() const { return body_; }
    // The countdown line ("Reward in 3 s"). Rebuilt only when the shown second changes.
    const std::string& Caption() const { return caption_; }
    const std::string& CloseLabel() const { return closeLabel_; }
    const std::string& UnitId() const { return unitId_; }

    // The close control. Closing a rewarded video before the end forfeits the reward.
    void Close();

    // Used by the local network.
    void Start(AdOverlayKind kind, const std::string& unitId, double seconds, Ended ended);
    // Advances the countdown; at zero the advert has been watched to the end and the overlay goes away.
    void Advance(double unscaledSeconds);

private:
    void Finish(bool watchedToEnd);
    void RefreshCaption();
    bool showing_ = false;
    AdOverlayKind kind_ = AdOverlayKind::Interstitial;
    double duration_ = 0;
    double secondsLeft_ = 0;
    int shownSeconds_ = 0;
    std::string unitId_;
    std::string title_;
    std::string body_;
    std::string caption_;
    std::string closeLabel_;
    Ended ended_;
};

}  // namespace platform
