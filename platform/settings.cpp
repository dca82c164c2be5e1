// The settings table, the local-advert configuration derived from it and the masked description.
// The JSON reading lives in settings_json.cpp; this file stays free of the JSON library.
#include "platform/settings.h"

#include <cstdio>

#include "platform/settings_fields.h"

namespace platform {

// Stringises the member name as the key, so the key and the Settings member cannot drift apart.
// Extra arguments fill the SettingField members after the pointer; with none, the trailing comma
// is legal and those members keep their defaults.
#define TRUNDLO_SETTING(name, ...)          \
    SettingField {                          \
#name, &Settings::name, __VA_ARGS__ \
    }

// The table is built once, on the first call, and the returned reference stays valid until the
// program exits. Its order is the order of lines in Describe, and a setting left out of it is
// missing there.
const std::vector<SettingField>& SettingFields() {
    static const std::vector<SettingField> fields = {
        TRUNDLO_SETTING(adNetwork_Android_AppId),
        TRUNDLO_SETTING(adNetwork_Android_bannerId),
        TRUNDLO_SETTING(adNetwork_Android_interstitialId),
        TRUNDLO_SETTING(adNetwork_Android_rewardedId),
        TRUNDLO_SETTING(adNetwork_IOS_AppId),
        TRUNDLO_SETTING(adNetwork_IOS_bannerId),
        TRUNDLO_SETTING(adNetwork_IOS_interstitialId),
        TRUNDLO_SETTING(adNetwork_IOS_rewardedId),
        TRUNDLO_SETTING(attribution_android_package),
        TRUNDLO_SETTING(attribution_ios_id),
        TRUNDLO_SETTING(attribution_dev_key),
        TRUNDLO_SETTING(social_page_url, 0, 0, true),
        TRUNDLO_SETTING(store_developer_page_android, 0, 0, true),
        TRUNDLO_SETTING(store_developer_page_ios, 0, 0, true),
        TRUNDLO_SETTING(achievement_arrive_at_500),
        TRUNDLO_SETTING(achievement_arrive_at_1000),
        TRUNDLO_SETTING(achievement_arrive_at_2000),
        TRUNDLO_SETTING(achievement_arrive_at_3000),
        TRUNDLO_SETTING(achievement_arrive_at_5000),
        TRUNDLO_SETTING(achievement_arrive_at_7000),
        TRUNDLO_SETTING(achievement_arrive_at_10000),
        TRUNDLO_SETTING(achievement_skin_collecter_1),
        TRUNDLO_SETTING(achievement_skin_collecter_2),
        TRUNDLO_SETTING(achievement_skin_collecter_3),
        TRUNDLO_SETTING(achievement_skin_collecter_4),
        TRUNDLO_SETTING(leaderboard_deepest_mine),
        TRUNDLO_SETTING(local_ads_mode),
        TRUNDLO_SETTING(local_ads_load_delay, 0, 60),
        TRUNDLO_SETTING(local_ads_flaky_failure_share, 0, 1),
        TRUNDLO_SETTING(local_ads_video_seconds, 0.1, 600),
        TRUNDLO_SETTING(local_ads_interstitial_seconds, 0.1, 600),
        TRUNDLO_SETTING(local_sign_in),
        TRUNDLO_SETTING(local_deferred_app_link),
    };
    return fields;
}

#undef TRUNDLO_SETTING

std::string_view Name(LocalAdMode mode) {
    switch (mode) {
        case LocalAdMode::Ready:
            return "ready";
        case LocalAdMode::Offline:
            return "offline";
        case LocalAdMode::Flaky:
            return "flaky";
    }
    // Reached only by a value outside the enumerators; it reads as "ready".
    return "ready";
}

std::string_view Name(SignInBehaviour behaviour) {
    return behaviour == SignInBehaviour::Refuse ? "refuse" : "accept";
}

// Compares against Name, so reading and printing share one spelling. The match is exact: "flaky"
// gives Flaky, while "Flaky" or an empty text gives nullopt. A new mode must be added to this list
// as well as to Name.
std::optional<LocalAdMode> ParseLocalAdMode(std::string_view text) {
    for (auto mode : {LocalAdMode::Ready, LocalAdMode::Offline, LocalAdMode::Flaky})
        if (Name(mode) == text) return mode;
    return std::nullopt;
}

std::optional<SignInBehaviour> ParseSignInBehaviour(std::string_view text) {
    for (auto behaviour : {SignInBehaviour::Accept, SignInBehaviour::Refuse})
        if (Name(behaviour) == text) return behaviour;
    return std::nullopt;
}

LocalAdConfig Settings::LocalAds() const {
    LocalAdConfig config;
    config.mode = local_ads_mode;
    config.loadDelaySeconds = local_ads_load_delay;
    config.flakyFailureShare = local_ads_flaky_failure_share;
    config.videoSeconds = local_ads_video_seconds;
    config.interstitialSeconds = local_ads_interstitial_seconds;
    return config;
}

// Walks the field table and picks the text form by the member's type at compile time. A setting of
// a new type needs its own branch or a Name overload, or this does not compile.
std::string Settings::Describe() const {
    std::string out;
    for (const auto& field : SettingFields()) {
        out += field.key;
        out += " = ";
        std::visit(
            [&](auto member) {
                // The reference has a const reference type, so it is decayed before the
                // comparisons below; otherwise no branch would match.
                const auto& value = this->*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    out += value;
                } else if constexpr (std::is_same_v<T, Secret>) {
                    // Secret has its own branch so that only the masked text, never Reveal,
                    // reaches the output.
                    out += value.Masked();
                } else if constexpr (std::is_same_v<T, double>) {
                    char text[32];
                    // %g keeps six significant digits and drops trailing zeros: 0.5 prints as
                    // "0.5" and 5.0 as "5". Even with a sign and exponent the result fits in 32
                    // bytes.
                    std::snprintf(text, sizeof text, "%g", value);
                    out += text;
                } else {
                    out += Name(value);
                }
            },
            field.member);
        out += '\n';
    }
    return out;
}

}  // namespace platform
