// The local advert network: timed loads by mode, one overlay at a time, events posted to the frame queue.
// Needs engine::DispatchQueue and engine::Log; timing comes only from Update(unscaled seconds).
#include "platform/local_ad_network.h"

#include <optional>

#include <random>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/small_function.h"
#include "platform/ad_network_state.h"

namespace platform {
namespace {

// Simulates adverts locally: a load is a countdown whose result depends on the mode, and a shown
// full-screen advert is an overlay with its own duration. Load puts a callback in Impl's list;
// Update counts it down and runs it, and the callback sets the flags at once but leaves the
// caller's event to the dispatch queue. Time moves only through Update, so without it no load
// ends. Banners and interstitials hold Impl weakly, so their loads do nothing once the network is
// gone. Interstitials and the rewarded video share one overlay, and a second Show is ignored while
// it is busy.
struct BannerState {
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    bool loading = false;
    bool loaded = false;
    bool wantShown = false;
    // Not owned: LocalBanner sets it in its constructor and clears it in its destructor, so
    // VisibleBanner can hand out the view itself.
    const BannerView* view = nullptr;
};

// Shared between a LocalInterstitial and, weakly, the callbacks it leaves behind. An interstitial
// is good for one showing: used stays true after Show, and destroyed is final, so a caller needs a
// new object for the next advert.
struct InterstitialState {
    std::string unitId;
    InterstitialEvents events;
    bool loading = false;
    bool loaded = false;
    bool used = false;
    bool destroyed = false;
};

using ads::Call;

}  // namespace

struct LocalAdNetwork::Impl : ads::NetworkState<LocalAdNetwork::Impl> {
    Impl(LocalAdConfig c, engine::DispatchQueue& q) : NetworkState(q), config(c), rng(c.seed) {}

    LocalAdConfig config;
    std::mt19937 rng;
    bool initialised = false;
    std::string appId;
    AdOverlay overlay;

    // What a load does when it ends: a weak hold and a flag or two, kept in place.
    using Finish = engine::SmallFunction<void(bool ok, const std::string& reason), 48>;
    // remaining is in seconds and falls with each Update; kind picks the mode that decides the
    // result.
    struct PendingLoad {
        double remaining;
        Finish finish;
        std::optional<AdOverlayKind> kind;  // none for the banner
    };
    std::optional<LocalAdMode> interstitialMode, rewardedMode;  // per-kind overrides of config.mode

    LocalAdMode ModeFor(const std::optional<AdOverlayKind>& kind) const {
        // An empty optional never equals a kind, so banner loads fall through to config.mode, as
        // does a kind without an override.
        if (kind == AdOverlayKind::Interstitial && interstitialMode) return *interstitialMode;
        if (kind == AdOverlayKind::RewardedVideo && rewardedMode) return *rewardedMode;
        return config.mode;
    }
    std::vector<PendingLoad> loads;
    // Filled and emptied within one Update. As a member it keeps its capacity from frame to frame.
    std::vector<PendingLoad> finished;
    std::vector<std::weak_ptr<BannerState>> banners;

    // The rewarded-video service (its events and loaded flag are the shared state's).
    std::string rewardedUnit;
    // True from Load until that load finishes; a further Load in between is dropped.
    bool rewardedLoading = false;

    void StartLoad(Finish finish, std::optional<AdOverlayKind> kind = std::nullopt) {
        loads.push_back({config.loadDelaySeconds, std::move(finish), kind});
    }

    // Whether the load now finishing succeeds, by mode; reason says why not.
    bool Draw(LocalAdMode mode, std::string& reason) {
        switch (mode) {
            case LocalAdMode::Ready:
                return true;
            case LocalAdMode::Offline:
                reason = "offline";
                return false;
            case LocalAdMode::Flaky: {
                std::uniform_real_distribution<double> share(0.0, 1.0);
                // The draw lies in [0, 1). With a share of 0.5, a draw of 0.3 fails and 0.7
                // succeeds; a share of 0 never fails and a share of 1 always does.
                if (share(rng) >= config.flakyFailureShare) return true;
                reason = "no fill";
                return false;
            }
        }
        // Reached only by a value outside the enumerators, which counts as a success.
        return true;
    }

    void Update(double unscaledSeconds) {
        overlay.Advance(unscaledSeconds);
        // Erasing moves the next load into slot i, so i advances only when nothing was removed.
        // With a delay of 0.5 and steps of 0.2, remaining goes 0.3, 0.1, -0.1 and the load ends on
        // the third step. Loads that end in the same step keep the order in which they were
        // started.
        for (std::size_t i = 0; i < loads.size();) {
            loads[i].remaining -= unscaledSeconds;
            if (loads[i].remaining <= 0) {
                finished.push_back(std::move(loads[i]));
                loads.erase(loads.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        // Callbacks run only after the walk over loads is over, so one that started a new load
        // could not upset that loop. The mode is looked up here, not at Load, which is why SetMode
        // also affects loads already under way.
        for (auto& load : finished) {
            std::string reason;
            bool ok = Draw(ModeFor(load.kind), reason);
            load.finish(ok, reason);
        }
        finished.clear();
    }
};

namespace {

// A banner has no events: callers poll IsLoaded and IsVisible, and a failed load shows up only in
// the log. This object is the lasting owner of the state, so deleting the banner makes a pending
// load's callback do nothing.
class LocalBanner final : public BannerView {
public:
    LocalBanner(std::weak_ptr<LocalAdNetwork::Impl> net, std::shared_ptr<BannerState> state)
        : net_(std::move(net)), state_(std::move(state)) {
        state_->view = this;
    }
    ~LocalBanner() override { state_->view = nullptr; }

    void Load() override {
        auto net = net_.lock();
        if (!net || state_->loading) return;
        state_->loading = true;
        net->StartLoad([weak = std::weak_ptr<BannerState>(state_)](bool ok, const std::string& reason) {
            auto state = weak.lock();
            if (!state) return;
            state->loading = false;
            // A failure leaves loaded as it was, so a banner that already loaded stays visible
            // when a later load fails.
            if (ok) {
                state->loaded = true;
            } else {
                engine::Log::Line("ads: banner " + state->unitId + " failed to load (" + reason + ")");
            }
        });
    }
    void Show() override { state_->wantShown = true; }
    void Hide() override { state_->wantShown = false; }
    bool IsLoaded() const override { return state_->loaded; }
    // Show may come before the load ends: the wish is remembered, and the banner becomes visible
    // as soon as loaded turns true.
    bool IsVisible() const override { return state_->loaded && state_->wantShown; }
    const std::string& UnitId() const override { return state_->unitId; }
    AdSize Size() const override { return state_->size; }
    AdPosition Position() const override { return state_->position; }

private:
    std::weak_ptr<LocalAdNetwork::Impl> net_;
    std::shared_ptr<BannerState> state_;
};

class LocalInterstitial final : public Interstitial {
public:
    LocalInterstitial(std::weak_ptr<LocalAdNetwork::Impl> net, std::string unitId)
        : net_(std::move(net)), state_(std::make_shared<InterstitialState>()) {
        state_->unitId = std::move(unitId);
    }
    // Destroy marks the state before it is released, so a callback that still holds it for a
    // moment sends no event.
    ~LocalInterstitial() override { Destroy(); }

    void SetEvents(InterstitialEvents events) override { state_->events = std::move(events); }

    void Load() override {
        auto net = net_.lock();
        // Refuses a load that is running, already done or used up. After a failed load none of
        // these flags is set, so Load can be tried again.
        if (!net || state_->destroyed || state_->loading || state_->loaded || state_->used) return;
        state_->loading = true;
        std::weak_ptr<InterstitialState> weak = state_;
        net->StartLoad(
            [weak, q = &net->queue](bool ok, const std::string& reason) {
                auto state = weak.lock();
                if (!state || state->destroyed) return;
                state->loading = false;
                state->loaded = ok;
                // IsLoaded is already true here, before the loaded event arrives. The state is
                // checked again inside the posted call, because the interstitial may be destroyed
                // while the event waits in the queue.
                q->Post([weak, ok, reason] {
                    auto s = weak.lock();
                    if (!s || s->destroyed) return;
                    if (ok) {
                        Call(s->events.loaded);
                    } else {
                        Call(s->events.failedToLoad, reason);
                    }
                });
            },
            AdOverlayKind::Interstitial);
    }

    bool IsLoaded() const override { return state_->loaded && !state_->destroyed; }

    void Show() override {
        auto net = net_.lock();
        if (!net || !IsLoaded()) {
            engine::Log::Line("ads: interstitial shown before it loaded; ignored");
            return;
        }
        if (net->overlay.IsShowing()) {
            engine::Log::Line("ads: an advert is already showing; interstitial ignored");
            return;
        }
        // Both flags change before the overlay starts, so the same advert cannot be shown twice or
        // loaded again.
        state_->loaded = false;
        state_->used = true;
        std::weak_ptr<InterstitialState> weak = state_;
        // The overlay's bool is ignored: closed is sent whether or not the countdown ran to its
        // end.
        net->overlay.Start(AdOverlayKind::Interstitial, state_->unitId, net->config.interstitialSeconds,
                           [weak, q = &net->queue](bool) {
                               q->Post([weak] {
                                   auto s = weak.lock();
                                   if (s && !s->destroyed) Call(s->events.closed);
                               });
                           });
    }

    // Does not take down an overlay already on screen; it only stops this interstitial's later
    // events, closed included.
    void Destroy() override {
        state_->destroyed = true;
        state_->loaded = false;
    }

private:
    std::weak_ptr<LocalAdNetwork::Impl> net_;
    std::shared_ptr<InterstitialState> state_;
};

// The network has a single rewarded video, so its unit, flags and events live in Impl rather than
// in an object per advert.
class LocalRewardedVideo final : public ads::NetworkRewardedVideo<LocalAdNetwork::Impl> {
public:
    using NetworkRewardedVideo::NetworkRewardedVideo;

    void Load(std::string_view unitId) override {
        auto net = Network();
        if (!net || net->rewardedLoading) return;
        net->rewardedLoading = true;
        net->rewardedUnit.assign(unitId);
        const bool keep = net->rewardedLoaded;  // a video in hand is reported again, not replaced
        const bool emptyUnit = unitId.empty();
        net->StartLoad(
            [weak = std::weak_ptr<LocalAdNetwork::Impl>(net), keep, emptyUnit](bool ok,
                                                                               const std::string& reason) {
                auto impl = weak.lock();
                if (!impl) return;
                std::string why = emptyUnit ? "no ad unit" : reason;
                // A video in hand wins over the mode and over an empty unit: with keep true, a
                // load that ends offline still reports loaded. Without one, an empty unit fails
                // even in Ready mode, with "no ad unit" as the reason.
                ok = keep || (ok && !emptyUnit);
                impl->rewardedLoading = false;
                impl->rewardedLoaded = ok;
                impl->PostAlive([ok, why](LocalAdNetwork::Impl& i) {
                    if (ok) {
                        Call(i.rewardedEvents.loaded);
                    } else {
                        Call(i.rewardedEvents.failedToLoad, why);
                    }
                });
            },
            AdOverlayKind::RewardedVideo);
    }

    void Show() override {
        auto net = Network();
        if (!net || !net->rewardedLoaded) {
            engine::Log::Line("ads: rewarded video shown before it loaded; ignored");
            return;
        }
        if (net->overlay.IsShowing()) {
            engine::Log::Line("ads: an advert is already showing; rewarded video ignored");
            return;
        }
        // Spent as soon as it is shown, so each showing needs another load, even if the player
        // leaves early.
        net->rewardedLoaded = false;
        net->overlay.Start(
            AdOverlayKind::RewardedVideo, net->rewardedUnit, net->config.videoSeconds,
            [weak = std::weak_ptr<LocalAdNetwork::Impl>(net)](bool watchedToEnd) {
                auto impl = weak.lock();
                if (!impl) return;
                // The reward is posted before closed, so a listener knows by the time of closed
                // whether one was earned. Leaving early sends closed alone.
                if (watchedToEnd) {
                    impl->PostAlive(
                        [](LocalAdNetwork::Impl& i) { Call(i.rewardedEvents.rewardEarned, Reward{}); });
                }
                impl->PostAlive([](LocalAdNetwork::Impl& i) { Call(i.rewardedEvents.closed); });
            });
    }
};

}  // namespace

// impl_ is declared before rewarded_ in the class and so is built first; the rewarded video needs
// it here.
LocalAdNetwork::LocalAdNetwork(LocalAdConfig config, engine::DispatchQueue& queue)
    : impl_(std::make_shared<Impl>(config, queue)), rewarded_(std::make_unique<LocalRewardedVideo>(impl_)) {}

LocalAdNetwork::~LocalAdNetwork() = default;

// Nothing in the load or show paths checks this flag, so adverts can be requested before this
// call.
void LocalAdNetwork::Initialise(std::string_view appId) {
    impl_->initialised = true;
    impl_->appId.assign(appId);
    if (appId.empty()) engine::Log::Line("ads: initialised without an app id");
}

std::unique_ptr<BannerView> LocalAdNetwork::CreateBanner(std::string_view unitId, AdSize size,
                                                         AdPosition position) {
    auto state = std::make_shared<BannerState>();
    state->unitId.assign(unitId);
    state->size = size;
    state->position = position;
    // Held weakly, so the list does not keep a banner's state alive after the caller drops the
    // banner.
    impl_->banners.push_back(state);
    return std::make_unique<LocalBanner>(impl_, std::move(state));
}

std::unique_ptr<Interstitial> LocalAdNetwork::CreateInterstitial(std::string_view unitId) {
    return std::make_unique<LocalInterstitial>(impl_, std::string(unitId));
}

RewardedVideo& LocalAdNetwork::Rewarded() {
    return *rewarded_;
}

void LocalAdNetwork::Update(double unscaledSeconds) {
    impl_->Update(unscaledSeconds);
}

bool LocalAdNetwork::IsInitialised() const {
    return impl_->initialised;
}
const LocalAdConfig& LocalAdNetwork::Config() const {
    return impl_->config;
}
void LocalAdNetwork::SetMode(AdOverlayKind kind, LocalAdMode mode) {
    (kind == AdOverlayKind::Interstitial ? impl_->interstitialMode : impl_->rewardedMode) = mode;
}

void LocalAdNetwork::SetMode(LocalAdMode mode) {
    // Per-kind overrides go first; otherwise ModeFor would keep preferring them to the new
    // network-wide mode.
    impl_->interstitialMode.reset();
    impl_->rewardedMode.reset();
    impl_->config.mode = mode;
}
AdOverlay& LocalAdNetwork::Overlay() {
    return impl_->overlay;
}

const BannerView* LocalAdNetwork::VisibleBanner() const {
    auto& banners = impl_->banners;
    // Dropped banners are cleared out here, so the list shrinks only when this is called. If
    // several banners are visible, the one created first is returned.
    std::erase_if(banners, [](const std::weak_ptr<BannerState>& b) { return b.expired(); });
    for (const auto& weak : banners) {
        auto banner = weak.lock();
        if (banner && banner->view && banner->view->IsVisible()) return banner->view;
    }
    return nullptr;
}

}  // namespace platform
