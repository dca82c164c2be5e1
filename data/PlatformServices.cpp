// PlatformServices: the installed set of outside services.
#include "data/PlatformServices.h"

#include "platform/local_platform.h"

namespace {
// Returned by Installed() while nothing is installed, so callers always get a set to read, with
// every pointer null.
const PlatformServices kNone{};
// Borrowed, not copied: an installed set has to stay alive until another replaces it or
// Install(nullptr) clears it.
const PlatformServices* installed = nullptr;
}  // namespace

PlatformServices PlatformServices::From(platform::LocalPlatform& local, const platform::Settings& settings) {
    PlatformServices s;
    s.prefs = local.prefs.get();
    s.ads = local.ads.get();
    s.gameServices = local.gameServices.get();
    s.analytics = local.analytics.get();
    s.attribution = local.attribution.get();
    s.social = local.social.get();
    s.haptics = local.haptics.get();
    s.settings = &settings;
    return s;
}

const PlatformServices& PlatformServices::Installed() {
    return installed ? *installed : kNone;
}
const PlatformServices* PlatformServices::InstalledPointer() {
    return installed;
}
void PlatformServices::Install(const PlatformServices* services) {
    installed = services;
}

ScopedPlatformServices::ScopedPlatformServices(const PlatformServices& services)
    : services_(services), previous_(PlatformServices::InstalledPointer()) {
    // The member copy is installed, so the caller's argument may be a temporary.
    PlatformServices::Install(&services_);
}

ScopedPlatformServices::~ScopedPlatformServices() {
    // Scopes have to end in reverse order of creation, or a stale previous_ comes back.
    PlatformServices::Install(previous_);
}
