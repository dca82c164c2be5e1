// platform::AdOverlay: the full-screen advert the local network shows, as a model a renderer draws and a
// headless test drives: kind, countdown on unscaled time, text lines and the close control.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class AdOverlayKind { Interstitial, RewardedVideo };

class AdOverlay {
public:
    // How a showing ended: watched to the end of the countdown, or closed early with the close control.
    using Ended = std::function<void(bool watchedToEnd)>;

    bool IsShowing() const { return showing_; }
    AdOverlayKind Kind() const { return kind_; }
    double Duration() const { return duration_; }
    double SecondsLeft() const { return secondsLeft_; }
    // Whole seconds left as shown on screen (rounded up).
    int CountdownSeconds() const { return shownSeconds_; }
    const std::string& Title() const { return title_; }
    // Body text: the ad unit and the countdown line. Rebuilt only when the shown second changes.
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::string& CloseLabel() const { return closeLabel_; }

    // The close control. Closing a rewarded video before the end forfeits the reward.
    void Close();

    // Used by the local network.
    void Start(AdOverlayKind kind, const std::string& unitId, double seconds, Ended ended);
    // Advances the countdown; at zero the advert has been watched to the end and the overlay goes away.
    void Advance(double unscaledSeconds);

private:
    void Finish(bool watchedToEnd);
    void RefreshLines();
    bool showing_ = false;
    AdOverlayKind kind_ = AdOverlayKind::Interstitial;
    double duration_ = 0;
    double secondsLeft_ = 0;
    int shownSeconds_ = 0;
    std::string unitId_;
    std::string title_;
    std::string closeLabel_;
    std::vector<std::string> lines_;
    Ended ended_;
};

}  // namespace platform
