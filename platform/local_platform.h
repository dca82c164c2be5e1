// platform::LocalPlatform: every stand-in the game ships with, built from the settings and sharing the one
// database through its one writer thread. The app owns it, calls Update with unscaled frame time each frame,
// and hands the interfaces to the game's services. A persistent platform holds the data folder's lock.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/dispatch_queue.h"
#include "platform/analytics.h"
#include "platform/attribution.h"
#include "platform/data_folder_lock.h"
#include "platform/haptics.h"
#include "platform/local_ad_network.h"
#include "platform/local_game_services.h"
#include "platform/local_social.h"
#include "platform/prefs_store.h"
#include "platform/settings.h"
#include "platform/sqlite_writer.h"

namespace platform {

// The achievements and leaderboard of this build, titled for the local screens.
GameServicesCatalogue MakeCatalogue(const Settings& settings);

struct LocalPlatform {
    std::unique_ptr<DataFolderLock> lock;  // null in memory, or where the folder cannot be locked
    std::shared_ptr<SqliteWriter> writer;
    std::unique_ptr<PrefsStore> prefs;
    std::unique_ptr<LocalAdNetwork> ads;
    std::unique_ptr<LocalGameServices> gameServices;
    std::unique_ptr<EventTable> analyticsEvents;
    std::unique_ptr<EventTable> attributionEvents;
    std::unique_ptr<EventTable> socialEvents;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<Attribution> attribution;
    std::unique_ptr<LocalSocial> social;
    std::unique_ptr<Haptics> haptics;  // NullHaptics until the input layer supplies a rumble backend

    // Opens <dataDir or the default>/trundlo.db (see OpenGameDatabase). Null, with error set, when another
    // running game holds the folder.
    static std::unique_ptr<LocalPlatform> Open(const Settings& settings,
                                               const std::optional<std::filesystem::path>& dataDir,
                                               std::string& error,
                                               engine::DispatchQueue& queue = engine::DispatchQueue::Main());
    // Everything on an in-memory database: nothing is written (tests, headless runs that must not touch
    // disk).
    static std::unique_ptr<LocalPlatform> InMemory(
        const Settings& settings, engine::DispatchQueue& queue = engine::DispatchQueue::Main());

    void Update(double unscaledSeconds) { ads->Update(unscaledSeconds); }
    // Blocks until the record and everything else written before is on the disk; false when a write since
    // the last flush failed.
    bool Flush() { return prefs->Flush(); }
    WriteStatus StorageStatus() const { return writer->Status(); }
};

}  // namespace platform
