// SocialControl: the one component that talks to the outside services: the banner, the interstitial and
// the rewarded video that pays for the continue (SocialControlAds.cpp), and game services, analytics,
// install attribution and the social service (SocialControlServices.cpp).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/PlatformServices.h"
#include "engine/core/behaviour.h"
#include "engine/core/routine.h"

namespace platform {
class BannerView;
class Interstitial;
class RewardedVideo;
struct Settings;
}  // namespace platform

class SocialControl : public engine::Behaviour {
public:
    SocialControl();
    ~SocialControl() override;

    // The ad units in use, filled by InitAdsIds.
    static inline std::string ads_appid;
    static inline std::string ads_bannerid;
    static inline std::string ads_interstitialid;
    static inline std::string ads_rewardedid;

    // ---- Advert state ----
    std::unique_ptr<platform::Interstitial> interstitial;  // the one being loaded, loaded or failed
    platform::RewardedVideo* rewarded = nullptr;           // the network's single rewarded-video service
    std::function<void(bool)> onRewardedVideoEnd;          // outcome callback of the video being shown
    static inline bool isRewardedVideoAvailable = false;   // a video is loaded; the continue offer reads it
    std::unique_ptr<platform::BannerView> banner;

    static inline SocialControl* _instance = nullptr;

    // The build's identifiers and addresses: the installed settings, or their compiled-in defaults.
    const platform::Settings& settings() const;
    // Name of the object that receives the attribution service's callbacks.
    static constexpr const char* kAttributionReceiver = "SocialControl";

    void Awake() override;
    void Start() override;  // the start-up before the first frame
    void OnDestroy() override;

    // Adverts.
    void InitAds();
    void InitAdsIds();
    void RequestBanner();
    engine::Routine DelayLoadAd();
    void ShowBanner();
    void HideBanner();
    void RequestInterstitial(std::function<void()> _onAdLoaded = nullptr);
    void ShowInterstitial();
    void InitRewardedVideo();
    void RequestRewarded();
    void ShowRewarded(std::function<void(bool)> _onEnd);
    engine::Routine CheckRewardedVideoLoaded();

    // Game services, analytics, attribution, social.
    void LogAnalytics(std::string_view _eventname);
    void InitSocial();
    void InitPlatform();
    void InitAttribution();
    void AuthenticatePlatform(std::function<void(bool)> _onAuthenticated);
    void ShowAchievements();
    void ShowLeaderboard();
    void ReportAchievement(const std::string& _key, double _progress);
    void ReportLeaderboard(const std::string& _board, std::int64_t _score);
    void OpenSocialPage();

    // True while a rewarded-video load is asked for and not yet answered.
    bool isRequestingRewarded() const { return onRequestingRewarded; }

    // The fixed line written when the deferred app-link request answers.
    static constexpr const char* kDeferredLinkLine = "Deferred app link answered";

private:
    bool SignedIn() const;
    // The title screen is up: asks titleShown, which the run controller sets when it is created.
    static bool OnTitle();

public:
    // Whether the run controller is in its menu state (nullptr while there is none).
    static inline bool (*titleShown)() = nullptr;

private:
    bool onRequestingRewarded = false;
    PlatformServices services_;  // taken from the installed set on creation
};
