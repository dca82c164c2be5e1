// platform::LocalAdNetwork: the advert network the game ships with. Loads finish after a delay of real time
// and succeed or fail by mode; a shown interstitial or rewarded video is a full-screen AdOverlay with a
// countdown. The banner is a model a renderer draws at the bottom of the screen.
#pragma once
#include <memory>

#include "engine/core/dispatch_queue.h"
#include "platform/ad_network.h"
#include "platform/ad_overlay.h"

namespace platform {

enum class LocalAdMode {
    Ready,    // every load succeeds
    Offline,  // every load fails
    Flaky,    // a share of loads fails
};

struct LocalAdConfig {
    LocalAdMode mode = LocalAdMode::Ready;
    double loadDelaySeconds = 0.5;   // real time from Load to its loaded / failed event
    double flakyFailureShare = 0.5;  // in Flaky mode, the share of loads that fail
    double videoSeconds = 5;         // rewarded-video countdown
    double interstitialSeconds = 3;  // interstitial countdown
    unsigned seed = 1;               // Flaky draws are reproducible
};

class LocalAdNetwork final : public AdNetwork {
public:
    explicit LocalAdNetwork(LocalAdConfig config = {},
                            engine::DispatchQueue& queue = engine::DispatchQueue::Main());
    ~LocalAdNetwork() override;

    void Initialise(std::string_view appId) override;
    std::unique_ptr<BannerView> CreateBanner(std::string_view unitId, AdSize size,
                                             AdPosition position) override;
    std::unique_ptr<Interstitial> CreateInterstitial(std::string_view unitId) override;
    RewardedVideo& Rewarded() override;
    void Update(double unscaledSeconds) override;

    bool IsInitialised() const;
    const LocalAdConfig& Config() const;
    // Takes effect for loads that finish afterwards: for every kind of advert, or for one kind only (that
    // kind then keeps its own mode until the next network-wide SetMode).
    void SetMode(LocalAdMode mode);
    void SetMode(AdOverlayKind kind, LocalAdMode mode);

    // For the renderer and for tests: the one overlay (at most one advert shows at a time) and the banner
    // that is visible, if any.
    AdOverlay& Overlay();
    const BannerView* VisibleBanner() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
    std::unique_ptr<RewardedVideo> rewarded_;
};

}  // namespace platform
