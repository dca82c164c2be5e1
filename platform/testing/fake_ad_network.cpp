// Scriptable advert network for tests: records calls, the test triggers loads, rewards and closes.
// Events go through the dispatch queue like the shipped network's, so tests see the same order.
#include "platform/testing/fake_ad_network.h"

#include <stdexcept>

#include "platform/ad_network_state.h"

namespace platform {

using ads::Call;

// State shared by the network and the objects it hands out. Those hold it weakly, so an advert
// that outlives the network finds nothing to lock and its calls are no longer recorded. Scripted
// outcomes change the flags here at once, while the matching event waits for the queue to drain.
struct FakeAdNetwork::Impl : ads::NetworkState<FakeAdNetwork::Impl> {
    explicit Impl(engine::DispatchQueue& q) : NetworkState(q) {}
    std::vector<std::string> calls;
    std::string appId;
    bool autoComplete = false;

    // Shared by the list below and the FakeInterstitial, so a test can still read the control
    // after the advert object is gone.
    struct InterstitialSlot {
        InterstitialControl control;
        InterstitialEvents events;
    };
    // Slots are added and not removed, even on Destroy, so an index keeps meaning the same
    // interstitial.
    std::vector<std::shared_ptr<InterstitialSlot>> interstitials;

    std::string rewardedUnit;
    int rewardedLoads = 0;
    bool rewardedShowing = false;
    // Not owned; the banner's destructor clears it.
    const BannerView* lastBanner = nullptr;

    // An unknown index throws std::out_of_range here, before anything is posted. Whether the
    // advert was destroyed is checked at delivery, so a Destroy between the post and the drain
    // drops the event.
    void PostInterstitial(std::size_t index, std::function<void(InterstitialSlot&)> fn) {
        std::weak_ptr<InterstitialSlot> weak = interstitials.at(index);
        queue.Post([weak, fn = std::move(fn)] {
            auto slot = weak.lock();
            if (slot && !slot->control.destroyed) fn(*slot);
        });
    }

    void CompleteInterstitial(std::size_t index) {
        auto& slot = *interstitials.at(index);
        // Set before the event is delivered, so IsLoaded is already true while the loaded callback
        // is still queued. No earlier Load is required.
        slot.control.loaded = true;
        PostInterstitial(index, [](InterstitialSlot& s) { Call(s.events.loaded); });
    }

    void CompleteRewarded() {
        rewardedLoaded = true;
        PostAlive([](Impl& i) { Call(i.rewardedEvents.loaded); });
    }
};

namespace {

class FakeBanner final : public BannerView {
public:
    FakeBanner(std::weak_ptr<FakeAdNetwork::Impl> net, std::string unitId, AdSize size, AdPosition position)
        : net_(std::move(net)), unitId_(std::move(unitId)), size_(size), position_(position) {}
    ~FakeBanner() override {
        // Only the latest banner clears the pointer. With A then B created, destroying A leaves B
        // as the last one; destroying B leaves null, not A.
        if (auto net = net_.lock(); net && net->lastBanner == this) net->lastBanner = nullptr;
    }
    void Load() override {
        Record("Banner.Load");
        // A banner loads at once, with no event and no regard to autoComplete.
        loaded_ = true;
    }
    void Show() override {
        Record("Banner.Show");
        shown_ = true;
    }
    void Hide() override {
        Record("Banner.Hide");
        shown_ = false;
    }
    bool IsLoaded() const override { return loaded_; }
    // Load and Show may come in either order; the banner counts as visible once both have happened
    // and no Hide followed the last Show.
    bool IsVisible() const override { return loaded_ && shown_; }
    const std::string& UnitId() const override { return unitId_; }
    AdSize Size() const override { return size_; }
    AdPosition Position() const override { return position_; }

private:
    void Record(const char* call) {
        // Once the network is gone the call is dropped, but the banner's own flags still change.
        if (auto net = net_.lock()) net->calls.emplace_back(call);
    }
    std::weak_ptr<FakeAdNetwork::Impl> net_;
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool shown_ = false;
};

class FakeInterstitial final : public Interstitial {
public:
    // The index is for asking the network to complete a load; the slot is held directly so that
    // state queries work without the network.
    FakeInterstitial(std::weak_ptr<FakeAdNetwork::Impl> net, std::size_t index,
                     std::shared_ptr<FakeAdNetwork::Impl::InterstitialSlot> slot)
        : net_(std::move(net)), index_(index), slot_(std::move(slot)) {}
    ~FakeInterstitial() override {
        // Keeps an explicit Destroy followed by destruction from recording "Interstitial.Destroy"
        // twice.
        if (!slot_->control.destroyed) Destroy();
    }
    // Callbacks are looked up at delivery, so handlers set after a load completes but before the
    // drain still receive its event.
    void SetEvents(InterstitialEvents events) override { slot_->events = std::move(events); }
    void Load() override {
        auto net = net_.lock();
        if (!net) return;
        net->calls.emplace_back("Interstitial.Load");
        ++slot_->control.loadCount;
        // The loaded flag is set before Load returns; the event still needs a drain.
        if (net->autoComplete) net->CompleteInterstitial(index_);
    }
    bool IsLoaded() const override { return slot_->control.loaded && !slot_->control.destroyed; }
    void Show() override {
        auto net = net_.lock();
        if (!net) return;
        net->calls.emplace_back("Interstitial.Show");
        // The attempt is recorded even when nothing is loaded, so a test can see a premature Show.
        // A successful one uses up the load: a second Show does nothing more until another load
        // completes.
        if (!IsLoaded()) return;
        slot_->control.loaded = false;
        slot_->control.showing = true;
    }
    void Destroy() override {
        if (auto net = net_.lock()) net->calls.emplace_back("Interstitial.Destroy");
        // This flag also silences events already queued for the slot. The slot itself stays in the
        // list.
        slot_->control.destroyed = true;
        slot_->control.loaded = false;
        slot_->control.showing = false;
    }

private:
    std::weak_ptr<FakeAdNetwork::Impl> net_;
    std::size_t index_;
    std::shared_ptr<FakeAdNetwork::Impl::InterstitialSlot> slot_;
};

// Keeps its state in Impl, where the test's scripting calls change it.
class FakeRewardedVideo final : public ads::NetworkRewardedVideo<FakeAdNetwork::Impl> {
public:
    using NetworkRewardedVideo::NetworkRewardedVideo;
    void Load(std::string_view unitId) override {
        auto net = Network();
        if (!net) return;
        net->calls.push_back("Rewarded.Load " + std::string(unitId));
        // Just the latest unit is remembered; the call list keeps the earlier ones, and the
        // counter covers loads of every unit.
        net->rewardedUnit.assign(unitId);
        ++net->rewardedLoads;
        if (net->autoComplete) net->CompleteRewarded();
    }
    void Show() override {
        auto net = Network();
        if (!net) return;
        net->calls.emplace_back("Rewarded.Show");
        // As with interstitials, an unready Show is recorded and goes no further, and a real one
        // consumes the load. Showing lasts until CloseRewarded.
        if (!net->rewardedLoaded) return;
        net->rewardedLoaded = false;
        net->rewardedShowing = true;
    }
};

}  // namespace

// The rewarded video is built from impl_, so impl_ must stay declared before rewarded_ in the
// class.
FakeAdNetwork::FakeAdNetwork(engine::DispatchQueue& queue)
    : impl_(std::make_shared<Impl>(queue)), rewarded_(std::make_unique<FakeRewardedVideo>(impl_)) {}

FakeAdNetwork::~FakeAdNetwork() = default;

void FakeAdNetwork::Initialise(std::string_view appId) {
    impl_->appId.assign(appId);
    impl_->calls.push_back("Initialise " + std::string(appId));
}

std::unique_ptr<BannerView> FakeAdNetwork::CreateBanner(std::string_view unitId, AdSize size,
                                                        AdPosition position) {
    impl_->calls.push_back("Banner.Create " + std::string(unitId));
    auto banner = std::make_unique<FakeBanner>(impl_, std::string(unitId), size, position);
    // The caller owns the banner; this raw pointer is valid only until the banner's destructor
    // resets it.
    impl_->lastBanner = banner.get();
    return banner;
}

std::unique_ptr<Interstitial> FakeAdNetwork::CreateInterstitial(std::string_view unitId) {
    impl_->calls.push_back("Interstitial.Create " + std::string(unitId));
    auto slot = std::make_shared<Impl::InterstitialSlot>();
    slot->control.unitId.assign(unitId);
    impl_->interstitials.push_back(slot);
    // The new slot is last in the list, so the first interstitial gets index 0 and the second
    // index 1, the numbers the scripting calls take.
    return std::make_unique<FakeInterstitial>(impl_, impl_->interstitials.size() - 1, std::move(slot));
}

RewardedVideo& FakeAdNetwork::Rewarded() {
    return *rewarded_;
}

// A reference to the live list: it grows with later calls, so copy it to compare before and after.
const std::vector<std::string>& FakeAdNetwork::Calls() const {
    return impl_->calls;
}
const std::string& FakeAdNetwork::AppId() const {
    return impl_->appId;
}
void FakeAdNetwork::SetAutoCompleteLoads(bool enabled) {
    impl_->autoComplete = enabled;
}

std::size_t FakeAdNetwork::InterstitialCount() const {
    return impl_->interstitials.size();
}
const FakeAdNetwork::InterstitialControl& FakeAdNetwork::InterstitialAt(std::size_t index) const {
    return impl_->interstitials.at(index)->control;
}
void FakeAdNetwork::CompleteInterstitialLoad(std::size_t index) {
    impl_->CompleteInterstitial(index);
}
void FakeAdNetwork::FailInterstitialLoad(std::size_t index, const std::string& reason) {
    // A failure also takes away an earlier successful load. The reason is captured by value
    // because the event runs at a later drain.
    impl_->interstitials.at(index)->control.loaded = false;
    impl_->PostInterstitial(index,
                            [reason](Impl::InterstitialSlot& s) { Call(s.events.failedToLoad, reason); });
}
void FakeAdNetwork::CloseInterstitial(std::size_t index) {
    // Showing turns false immediately, before the closed callback runs. Nothing checks that the
    // advert was on screen.
    impl_->interstitials.at(index)->control.showing = false;
    impl_->PostInterstitial(index, [](Impl::InterstitialSlot& s) { Call(s.events.closed); });
}

int FakeAdNetwork::RewardedLoadCount() const {
    return impl_->rewardedLoads;
}
const std::string& FakeAdNetwork::RewardedUnitId() const {
    return impl_->rewardedUnit;
}
bool FakeAdNetwork::RewardedShowing() const {
    return impl_->rewardedShowing;
}
void FakeAdNetwork::CompleteRewardedLoad() {
    impl_->CompleteRewarded();
}
void FakeAdNetwork::FailRewardedLoad(const std::string& reason) {
    // IsLoaded-style state goes first and the failure event follows through the queue, the same
    // order as for interstitials.
    impl_->rewardedLoaded = false;
    impl_->PostAlive([reason](Impl& i) { Call(i.rewardedEvents.failedToLoad, reason); });
}
// Changes no flag and does not require a showing video, so a test can place the reward before or
// after CloseRewarded and the events arrive in that order.
void FakeAdNetwork::EarnReward(const Reward& reward) {
    impl_->PostAlive([reward](Impl& i) { Call(i.rewardedEvents.rewardEarned, reward); });
}
void FakeAdNetwork::CloseRewarded() {
    impl_->rewardedShowing = false;
    impl_->PostAlive([](Impl& i) { Call(i.rewardedEvents.closed); });
}
void FakeAdNetwork::SetRewardedLoaded(bool loaded) {
    // Setting false after a completed load makes the next Show stop at its check, though the
    // loaded event was posted.
    impl_->rewardedLoaded = loaded;
}

const BannerView* FakeAdNetwork::LastBanner() const {
    return impl_->lastBanner;
}

}  // namespace platform
