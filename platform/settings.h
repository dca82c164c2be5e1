// platform::Settings: every identifier, key, address and local-service switch the game reads, with
// compiled-in defaults. A JSON file (--settings FILE) overrides any subset; unknown keys and wrong types are
// errors naming the key, which the app turns into exit code 2. The attribution developer key is a Secret:
// Describe() masks it, and it has no compiled-in value.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/local_ad_network.h"
#include "platform/local_game_services.h"
#include "platform/secret.h"

namespace platform {

struct Settings {
    // Advert units. The defaults are local test identifiers, served by the local network.
    std::string adNetwork_Android_AppId = "local-test~app-android";
    std::string adNetwork_Android_bannerId = "local-test/banner-android";
    std::string adNetwork_Android_interstitialId = "local-test/interstitial-android";
    std::string adNetwork_Android_rewardedId = "local-test/rewarded-android";
    std::string adNetwork_IOS_AppId = "local-test~app-ios";
    std::string adNetwork_IOS_bannerId = "local-test/banner-ios";
    std::string adNetwork_IOS_interstitialId = "local-test/interstitial-ios";
    std::string adNetwork_IOS_rewardedId = "local-test/rewarded-ios";

    // Install attribution: supplied per build, nothing built in.
    std::string attribution_android_package;
    std::string attribution_ios_id;
    Secret attribution_dev_key;

    // Pages.
    std::string social_page_url = "https://trundlo.example.com/community";
    std::string store_developer_page_android = "https://trundlo.example.com/more-games/android";
    std::string store_developer_page_ios = "https://trundlo.example.com/more-games/ios";

    // Game-service identifiers of this build (the local services accept these).
    std::string achievement_arrive_at_500 = "achievement_arrive_at_500";
    std::string achievement_arrive_at_1000 = "achievement_arrive_at_1000";
    std::string achievement_arrive_at_2000 = "achievement_arrive_at_2000";
    std::string achievement_arrive_at_3000 = "achievement_arrive_at_3000";
    std::string achievement_arrive_at_5000 = "achievement_arrive_at_5000";
    std::string achievement_arrive_at_7000 = "achievement_arrive_at_7000";
    std::string achievement_arrive_at_10000 = "achievement_arrive_at_10000";
    std::string achievement_skin_collecter_1 = "achievement_skin_collecter_1";
    std::string achievement_skin_collecter_2 = "achievement_skin_collecter_2";
    std::string achievement_skin_collecter_3 = "achievement_skin_collecter_3";
    std::string achievement_skin_collecter_4 = "achievement_skin_collecter_4";
    std::string leaderboard_deepest_mine = "leaderboard_deepest_mine";

    // The local stand-ins.
    LocalAdMode local_ads_mode = LocalAdMode::Ready;
    double local_ads_load_delay = 0.5;
    double local_ads_flaky_failure_share = 0.5;
    double local_ads_video_seconds = 5;
    double local_ads_interstitial_seconds = 3;
    SignInBehaviour local_sign_in = SignInBehaviour::Accept;
    std::string local_deferred_app_link;  // empty: the app was not installed through a link

    LocalAdConfig LocalAds() const;
    // One "key = value" line per setting, the developer key masked. Safe to log or print.
    std::string Describe() const;
};

struct SettingsLoad {
    Settings settings;
    std::string error;  // empty on success; names the file and the key at fault
    bool Ok() const { return error.empty(); }
};

// Defaults overridden by the keys present in the JSON object.
SettingsLoad ParseSettings(std::string_view jsonText, std::string_view sourceName = "settings");
SettingsLoad LoadSettingsFile(const std::filesystem::path& file);

}  // namespace platform
