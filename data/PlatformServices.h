// PlatformServices: the outside services the game's components talk to (preferences, adverts, game
// services, analytics, attribution, social, haptics, settings). The app installs one set before the game
// scene is built; tests install fakes. A missing service is simply not used.
#pragma once

namespace platform {
class PrefsStore;
class AdNetwork;
class GameServices;
class Analytics;
class Attribution;
class Social;
class Haptics;
struct Settings;
struct LocalPlatform;
}  // namespace platform

struct PlatformServices {
    platform::PrefsStore* prefs = nullptr;
    platform::AdNetwork* ads = nullptr;
    platform::GameServices* gameServices = nullptr;
    platform::Analytics* analytics = nullptr;
    platform::Attribution* attribution = nullptr;
    platform::Social* social = nullptr;
    platform::Haptics* haptics = nullptr;
    const platform::Settings* settings = nullptr;

    // Points at every stand-in of a local platform (which must outlive the set).
    static PlatformServices From(platform::LocalPlatform& local, const platform::Settings& settings);

    // The installed set (an empty one when nothing was installed). Install(nullptr) uninstalls.
    static const PlatformServices& Installed();
    static void Install(const PlatformServices* services);
    static const PlatformServices* InstalledPointer();
};

// Installs a set for the lifetime of the object and puts the previous one back (tests, the app).
class ScopedPlatformServices {
public:
    explicit ScopedPlatformServices(const PlatformServices& services);
    ~ScopedPlatformServices();
    ScopedPlatformServices(const ScopedPlatformServices&) = delete;
    ScopedPlatformServices& operator=(const ScopedPlatformServices&) = delete;

private:
    PlatformServices services_;
    const PlatformServices* previous_;
};
