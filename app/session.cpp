// Session start-up in the order the game expects: settings, services over the database, the installed
// service set, the engine scene (Open), then the window's systems and the first scene (Boot).
#include "app/session.h"

#include <iostream>

#include "data/DataControl.h"
#include "data/PlatformServices.h"
#include "devpanel/DevOptionControl.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "platform/data_directory.h"
#include "platform/haptics.h"
#include "platform/local_platform.h"
#include "platform/settings.h"
#include "scene/scenes.h"

namespace app {

std::unique_ptr<Session> Session::Create(const Options& options, int windowWidth, int windowHeight,
                                         std::string& error,
                                         const std::function<void(engine::Scene&)>& extraSystems) {
    std::unique_ptr<Session> s = Open(options, windowWidth, windowHeight, error);
    if (s) s->Boot(extraSystems);
    return s;
}

std::unique_ptr<Session> Session::Open(const Options& options, int windowWidth, int windowHeight,
                                       std::string& error) {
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
    s->platform_ = options.inMemory ? platform::LocalPlatform::InMemory(*s->settings_)
                                    : platform::LocalPlatform::Open(*s->settings_, dataDir, error);
    if (!s->platform_) return nullptr;
    // The developer panel exports its tuning file next to the record.
    DevOptionControl::exportFolder =
        options.inMemory ? std::filesystem::path() : platform::PrepareDataDirectory(dataDir);
    s->services_ = std::make_unique<PlatformServices>(PlatformServices::From(*s->platform_, *s->settings_));
    s->installed_ = std::make_unique<ScopedPlatformServices>(*s->services_);

    if (options.seed) engine::Random::Seed(*options.seed);
    engine::Time::Reset();
    engine::Input::Reset();
    s->scene_ = std::make_unique<engine::Scene>();
    scene::RegisterScenes();
    scene::AddGameSystems(*s->scene_, windowWidth, windowHeight);
    return s;
}

void Session::Boot(const std::function<void(engine::Scene&)>& extraSystems) {
    if (booted_) return;
    booted_ = true;
    if (extraSystems) extraSystems(*scene_);
    scene_->LoadNow(scene::kLoadingScene);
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

bool Session::SaveNow() {
    if (!scene_) return true;
    // Without a record to write, the flush still waits for the events and scores before it.
    return DataControl::_instance ? DataControl::SaveOnQuit() : platform_->Flush();
}

bool Session::SaveOnQuit() {
    // A session that never finished starting has no game of its own to save.
    if (!scene_) return true;
    if (saved_) return savedOk_;
    saved_ = true;
    const bool recordSaved = SaveNow();
    const platform::WriteStatus status = platform_->StorageStatus();
    if (recordSaved && status.failedWrites == 0) return true;
    savedOk_ = false;
    saveProblem_ = recordSaved
                       ? "the record is saved, but " + std::to_string(status.failedWrites) +
                             " other writes were lost this session (" + status.lastError + ")"
                       : "the record could not be saved (" +
                             (status.lastError.empty() ? std::string("unknown error") : status.lastError) +
                             "); what changed since the last good save is lost";
    std::cerr << "trundlo: " << saveProblem_ << "\n";
    return false;
}

}  // namespace app
