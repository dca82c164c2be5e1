// Session start-up in the order the game expects: settings, services over the database, the installed
// service set, then the engine scene and the first scene.
#include "app/session.h"

#include "data/DataControl.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "platform/haptics.h"
#include "platform/local_platform.h"
#include "platform/settings.h"
#include "scene/scenes.h"
#include "services/PlatformServices.h"

namespace app {

std::unique_ptr<Session> Session::Create(const Options& options, int windowWidth, int windowHeight,
                                         std::string& error,
                                         const std::function<void(engine::Scene&)>& extraSystems) {
    std::unique_ptr<Session> s(new Session());
    s->settings_ = std::make_unique<platform::Settings>();
    if (!options.settings.empty()) {
        platform::SettingsLoad load = platform::LoadSettingsFile(options.settings);
        if (!load.Ok()) {
            error = load.error;
            return nullptr;
        }
        *s->settings_ = std::move(load.settings);
    }
    std::optional<std::filesystem::path> dataDir;
    if (!options.dataDir.empty()) dataDir = options.dataDir;
    s->platform_ = platform::LocalPlatform::Open(*s->settings_, dataDir);
    s->services_ = std::make_unique<PlatformServices>(PlatformServices::From(*s->platform_, *s->settings_));
    s->installed_ = std::make_unique<ScopedPlatformServices>(*s->services_);

    if (options.seed) engine::Random::Seed(*options.seed);
    engine::Time::Reset();
    engine::Input::Reset();
    s->scene_ = std::make_unique<engine::Scene>();
    scene::RegisterScenes();
    scene::AddGameSystems(*s->scene_, windowWidth, windowHeight);
    if (extraSystems) extraSystems(*s->scene_);
    s->scene_->LoadNow(scene::kLoadingScene);
    return s;
}

Session::~Session() {
    SaveOnQuit();
    scene_.reset();
}

void Session::Frame(float unscaledDeltaTime) {
    platform_->Update(unscaledDeltaTime);
    scene_->Frame(unscaledDeltaTime);
}

void Session::UseHaptics(std::unique_ptr<platform::Haptics> haptics) {
    if (!haptics) return;
    services_->haptics = haptics.get();
    platform_->haptics = std::move(haptics);
    // the installed set is a copy: install the updated one in its place
    installed_.reset();
    installed_ = std::make_unique<ScopedPlatformServices>(*services_);
}

void Session::SaveOnQuit() {
    if (saved_) return;
    saved_ = true;
    if (DataControl::_instance) DataControl::_instance->OnApplicationQuit();
}

}  // namespace app
