// SocialControl, advert side: the banner, the one-at-a-time interstitial and the rewarded video that pays
// for the continue. Every network event reaches these handlers on the frame thread (dispatch queue).
#include "data/DataControl.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "platform/ad_network.h"
#include "platform/settings.h"
#include "services/SocialControl.h"

SocialControl::SocialControl() = default;
SocialControl::~SocialControl() = default;

const platform::Settings& SocialControl::settings() const {
    static const platform::Settings kDefaults;
    return services_.settings ? *services_.settings : kDefaults;
}

void SocialControl::Awake() {
    services_ = PlatformServices::Installed();
    _instance = this;
    // New bests go to the leaderboard. The record keeper is created first (it lives below the services).
    if (DataControl* data = DataControl::_instance) {
        engine::Ref<SocialControl> self(this);
        data->onNewBest.AddListener([self](const std::string& board, int best) {
            if (SocialControl* social = self.get()) social->ReportLeaderboard(board, best);
        });
    }
    InitAds();
    InitRewardedVideo();
    RequestBanner();
    RequestInterstitial(nullptr);
    RequestRewarded();
}

void SocialControl::OnDestroy() {
    // The network outlives the scene: its rewarded-video events must not reach a dead component.
    if (rewarded) rewarded->SetEvents({});
    if (interstitial) {
        interstitial->Destroy();
        interstitial.reset();
    }
    if (_instance == this) _instance = nullptr;
}

void SocialControl::InitAds() {
    InitAdsIds();
    if (services_.ads) services_.ads->Initialise(ads_appid);
}

void SocialControl::InitAdsIds() {
    ads_appid = settings().adNetwork_Android_AppId;
    ads_bannerid = settings().adNetwork_Android_bannerId;
    ads_interstitialid = settings().adNetwork_Android_interstitialId;
    ads_rewardedid = settings().adNetwork_Android_rewardedId;
}

void SocialControl::RequestBanner() {
    if (!services_.ads) return;
    banner =
        services_.ads->CreateBanner(ads_bannerid, platform::AdSize::Banner(), platform::AdPosition::Bottom);
    StartRoutine(DelayLoadAd());
}

engine::Routine SocialControl::DelayLoadAd() {
    if (banner) banner->Load();
    co_await engine::WaitSeconds{1.0f};
}

void SocialControl::ShowBanner() {
    if (banner) banner->Show();
}

// The banner stays up during a run on purpose.
void SocialControl::HideBanner() {}

void SocialControl::RequestInterstitial(std::function<void()> _onAdLoaded) {
    if (interstitial) return;  // one at a time: a request while one exists is dropped
    if (!services_.ads) return;
    interstitial = services_.ads->CreateInterstitial(ads_interstitialid);
    platform::Interstitial* which = interstitial.get();
    engine::Ref<SocialControl> self(this);
    platform::InterstitialEvents events;
    events.closed = [self, which] {
        SocialControl* s = self.get();
        if (!s || s->interstitial.get() != which) return;
        s->interstitial->Destroy();
        s->interstitial.reset();
    };
    events.loaded = [self, onLoaded = std::move(_onAdLoaded)] {
        if (self && onLoaded) onLoaded();
    };
    // A failed interstitial stays in place and is never retried.
    interstitial->SetEvents(std::move(events));
    interstitial->Load();
}

void SocialControl::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        return;
    }
    engine::Ref<SocialControl> self(this);
    RequestInterstitial([self] {
        // Shown as soon as it arrives, unless a run has started meanwhile.
        if (SocialControl* s = self.get(); s && OnTitle()) s->ShowInterstitial();
    });
}

void SocialControl::InitRewardedVideo() {
    rewarded = services_.ads ? &services_.ads->Rewarded() : nullptr;
    if (!rewarded) return;
    engine::Ref<SocialControl> self(this);
    platform::RewardedVideoEvents events;
    events.closed = [self] {
        SocialControl* s = self.get();
        if (!s) return;
        isRewardedVideoAvailable = false;
        // The callback stays stored: a reward reported after the close still reaches it.
        if (s->onRewardedVideoEnd) {
            auto callback = s->onRewardedVideoEnd;
            callback(false);
        }
        s->onRequestingRewarded = false;
        s->StartRoutine(s->CheckRewardedVideoLoaded());
    };
    events.rewardEarned = [self](const platform::Reward&) {
        SocialControl* s = self.get();
        if (!s) return;
        if (s->onRewardedVideoEnd) {
            auto callback = std::move(s->onRewardedVideoEnd);
            s->onRewardedVideoEnd = nullptr;
            callback(true);
        }
        s->onRequestingRewarded = false;
    };
    events.loaded = [self] {
        SocialControl* s = self.get();
        if (!s) return;
        isRewardedVideoAvailable = true;
        s->onRequestingRewarded = false;
    };
    events.failedToLoad = [self](const std::string&) {
        SocialControl* s = self.get();
        if (!s) return;
        isRewardedVideoAvailable = false;
        s->onRequestingRewarded = false;
        s->StartRoutine(s->CheckRewardedVideoLoaded());
    };
    rewarded->SetEvents(std::move(events));
}

void SocialControl::RequestRewarded() {
    if (!rewarded) return;  // no network: nothing is in flight
    onRequestingRewarded = true;
    rewarded->Load(ads_rewardedid);
}

void SocialControl::ShowRewarded(std::function<void(bool)> _onEnd) {
    if (!rewarded || !rewarded->IsLoaded()) {
        RequestRewarded();  // the callback is dropped: the offer keeps waiting
        return;
    }
    onRewardedVideoEnd = std::move(_onEnd);
    rewarded->Show();
}

// Waits in real time: the video that closed before its reward is reloaded while the continue offer holds
// the game frozen (time scale 0), so the offer's second WATCH finds it; in game time the wait would never
// end there, and would last ten times longer during a game over.
engine::Routine SocialControl::CheckRewardedVideoLoaded() {
    co_await engine::WaitSecondsRealtime{1.0f};
    while (onRequestingRewarded) co_await engine::WaitSecondsRealtime{3.0f};
    if (!rewarded || !rewarded->IsLoaded()) RequestRewarded();
}

bool SocialControl::OnTitle() {
    return titleShown && titleShown();
}
