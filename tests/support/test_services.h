// The platform services a game test installs: scriptable adverts and game services, local analytics,
// attribution and social over memory tables, and the settings they read. A fixture derives from it, sets
// what else it needs on `services` (prefs, haptics) and calls Install.
#pragma once
#include <optional>

#include "data/PlatformServices.h"
#include "platform/analytics.h"
#include "platform/event_table.h"
#include "platform/local_attribution.h"
#include "platform/local_social.h"
#include "platform/settings.h"
#include "platform/testing/fake_ad_network.h"
#include "platform/testing/fake_game_services.h"

struct TestServices {
    void Install() {
        services.ads = &ads;
        services.gameServices = &games;
        services.analytics = &analytics;
        services.attribution = &attribution;
        services.social = &socialService;
        services.settings = &settings;
        installed.emplace(services);
    }

    platform::FakeAdNetwork ads;
    platform::FakeGameServices games;
    platform::MemoryEventTable analyticsTable, attributionTable, socialTable;
    platform::LocalAnalytics analytics{analyticsTable};
    platform::LocalAttribution attribution{attributionTable};
    platform::LocalSocial socialService{socialTable};
    platform::Settings settings;
    PlatformServices services;
    std::optional<ScopedPlatformServices> installed;
};
