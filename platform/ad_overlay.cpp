// Full-screen advert overlay: countdown on unscaled time, the shown texts, close control.
// Needs nothing but the standard library; the local advert network drives it.
#include "platform/ad_overlay.h"

#include <cmath>

namespace platform {

void AdOverlay::Start(AdOverlayKind kind, const std::string& unitId, double seconds, Ended ended) {
    showing_ = true;
    kind_ = kind;
    // A negative or NaN length becomes 0, and such an advert ends as watched on the first Advance,
    // even with a zero step.
    duration_ = seconds > 0 ? seconds : 0;
    secondsLeft_ = duration_;
    unitId_ = unitId;
    ended_ = std::move(ended);
    const bool rewarded = kind == AdOverlayKind::RewardedVideo;
    title_ = rewarded ? "Rewarded video" : "Advert";
    body_ = rewarded ? "Watch to the end to earn your reward" : "The game goes on when the advert ends";
    closeLabel_ = rewarded ? "Close (no reward)" : "Close";
    // No real count is -1, so the caption is rebuilt even if the last advert stopped on the same
    // second.
    shownSeconds_ = -1;
    RefreshCaption();
}

void AdOverlay::Advance(double unscaledSeconds) {
    if (!showing_) return;
    if (unscaledSeconds > 0) secondsLeft_ -= unscaledSeconds;
    if (secondsLeft_ <= 0) {
        secondsLeft_ = 0;
        Finish(true);
        return;
    }
    RefreshCaption();
}

void AdOverlay::Close() {
    if (!showing_) return;
    // True only for a zero-length advert closed before its first Advance.
    Finish(secondsLeft_ <= 0);
}

void AdOverlay::Finish(bool watchedToEnd) {
    showing_ = false;
    // The handler is moved out and the state cleared before the call, so it may Start another
    // advert here without that one being wiped afterwards.
    Ended ended = std::move(ended_);
    ended_ = nullptr;
    if (ended) ended(watchedToEnd);
}

void AdOverlay::RefreshCaption() {
    // Rounding up shows 2.1 as 3.
    int seconds = static_cast<int>(std::ceil(secondsLeft_));
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    caption_ =
        (kind_ == AdOverlayKind::RewardedVideo ? "Reward in " : "Ends in ") + std::to_string(seconds) + " s";
}

}  // namespace platform
