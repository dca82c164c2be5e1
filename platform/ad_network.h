// platform::AdNetwork: the advertising service the game talks to. A banner docked at the bottom,
// interstitials (one object per advert) and the single rewarded-video service. Every event is posted to the
// frame thread's dispatch queue and so reaches its handler in step 1 of a later frame, never inside the call
// that caused it. Implementations: LocalAdNetwork (shipped) and FakeAdNetwork (tests).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The standard banner size, in density-independent points.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {}; }
};

enum class AdPosition { Bottom, Top };

class BannerView {
public:
    virtual ~BannerView() = default;
    // Fetches a banner advert; shown once it has loaded if Show was asked for.
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsLoaded() const = 0;
    // Loaded and asked to show: what a renderer draws.
    virtual bool IsVisible() const = 0;
    virtual const std::string& UnitId() const = 0;
    virtual AdSize Size() const = 0;
    virtual AdPosition Position() const = 0;
};

struct InterstitialEvents {
    std::function<void()> closed;
    std::function<void()> loaded;
    std::function<void(const std::string& reason)> failedToLoad;
};

// One interstitial advert: loaded once, shown once. Destroy (or dropping the object) stops its events.
class Interstitial {
public:
    virtual ~Interstitial() = default;
    virtual void SetEvents(InterstitialEvents events) = 0;
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    // Ignored unless loaded; a shown interstitial is used up.
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

struct Reward {
    std::string type = "continue";
    double amount = 1;
};

struct RewardedVideoEvents {
    std::function<void()> closed;
    std::function<void(const Reward& reward)> rewardEarned;
    std::function<void()> loaded;
    std::function<void(const std::string& reason)> failedToLoad;
};

// The one rewarded-video service. A load already in flight absorbs further Load calls (it still reports
// once).
class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;
    virtual void SetEvents(RewardedVideoEvents events) = 0;
    virtual void Load(std::string_view unitId) = 0;
    virtual bool IsLoaded() const = 0;
    // Ignored unless loaded; a shown video is used up. Reward earned (watched to the end) comes before
    // closed.
    virtual void Show() = 0;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialise(std::string_view appId) = 0;
    virtual std::unique_ptr<BannerView> CreateBanner(std::string_view unitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::unique_ptr<Interstitial> CreateInterstitial(std::string_view unitId) = 0;
    virtual RewardedVideo& Rewarded() = 0;
    // Called once per frame with unscaled frame time: adverts run while the game is frozen.
    virtual void Update(double unscaledSeconds) = 0;
};

}  // namespace platform
