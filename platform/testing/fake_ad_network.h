// platform::FakeAdNetwork: a scriptable advert network for tests. It records every call, and the test decides
// when loads finish or fail, when a reward is earned and when an advert closes. Events are posted to the
// dispatch queue like the real thing, so the test drains it to deliver them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/dispatch_queue.h"
#include "platform/ad_network.h"

namespace platform {

class FakeAdNetwork final : public AdNetwork {
public:
    explicit FakeAdNetwork(engine::DispatchQueue& queue = engine::DispatchQueue::Main());
    ~FakeAdNetwork() override;

    void Initialise(std::string_view appId) override;
    std::unique_ptr<BannerView> CreateBanner(std::string_view unitId, AdSize size,
                                             AdPosition position) override;
    std::unique_ptr<Interstitial> CreateInterstitial(std::string_view unitId) override;
    RewardedVideo& Rewarded() override;
    void Update(double) override {}

    // Every call in order, e.g. "Initialise app", "Banner.Create unit", "Banner.Load", "Interstitial.Create
    // unit", "Interstitial.Load", "Interstitial.Show", "Interstitial.Destroy", "Rewarded.Load unit",
    // "Rewarded.Show".
    const std::vector<std::string>& Calls() const;
    const std::string& AppId() const;
    // When set, every load reports loaded by itself (still through the queue).
    void SetAutoCompleteLoads(bool enabled);

    // Scripting an interstitial (index in creation order).
    struct InterstitialControl {
        std::string unitId;
        bool loaded = false;
        bool showing = false;
        bool destroyed = false;
        int loadCount = 0;
    };
    std::size_t InterstitialCount() const;
    const InterstitialControl& InterstitialAt(std::size_t index) const;
    void CompleteInterstitialLoad(std::size_t index);
    void FailInterstitialLoad(std::size_t index, const std::string& reason = "no fill");
    void CloseInterstitial(std::size_t index);

    // Scripting the rewarded video.
    int RewardedLoadCount() const;
    const std::string& RewardedUnitId() const;
    bool RewardedShowing() const;
    void CompleteRewardedLoad();
    void FailRewardedLoad(const std::string& reason = "no fill");
    void EarnReward(const Reward& reward = {});
    void CloseRewarded();
    // Changes the loaded flag without any event (an SDK whose answer disagrees with the last event).
    void SetRewardedLoaded(bool loaded);

    // The last banner created, or null.
    const BannerView* LastBanner() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
    std::unique_ptr<RewardedVideo> rewarded_;
};

}  // namespace platform
