// Builds every local stand-in from the settings over one database.
// Needs the SQLite-backed pieces; the app owns the result and ticks it each frame.
#include "platform/local_platform.h"

#include "engine/core/log.h"
#include "platform/data_directory.h"
#include "platform/local_attribution.h"
#include "platform/sqlite_event_table.h"
#include "platform/sqlite_game_services_records.h"
#include "platform/sqlite_prefs_store.h"

namespace platform {
namespace {

// Builds each service after the store or event table it uses, all of them sharing one writer that
// takes over the database. A caller may pass in a platform that already holds the folder lock; by
// default a new one is made and its lock stays null. Member order in LocalPlatform matters at
// shutdown: members are destroyed in reverse, so services go before their tables and the lock is
// released last.
std::unique_ptr<LocalPlatform> Build(
    const Settings& settings, std::shared_ptr<Database> db, engine::DispatchQueue& queue,
    std::unique_ptr<LocalPlatform> platform = std::make_unique<LocalPlatform>()) {
    auto writer = std::make_shared<SqliteWriter>(std::move(db), queue);
    platform->writer = writer;
    platform->prefs = std::make_unique<SqlitePrefsStore>(writer);
    platform->ads = std::make_unique<LocalAdNetwork>(settings.LocalAds(), queue);
    platform->gameServices =
        std::make_unique<LocalGameServices>(std::make_shared<SqliteGameServicesRecords>(writer),
                                            MakeCatalogue(settings), settings.local_sign_in, queue);
    platform->analyticsEvents = std::make_unique<SqliteEventTable>(writer, "analytics_events");
    platform->attributionEvents = std::make_unique<SqliteEventTable>(writer, "attribution_events");
    platform->socialEvents = std::make_unique<SqliteEventTable>(writer, "social_events");
    // The tables are passed by reference, so they must exist by now. LocalSocial keeps its
    // reference, so replacing socialEvents later would leave it dangling.
    platform->analytics = std::make_unique<LocalAnalytics>(*platform->analyticsEvents);
    platform->attribution = std::make_unique<LocalAttribution>(*platform->attributionEvents);
    platform->social = std::make_unique<LocalSocial>(*platform->socialEvents, queue);
    // An empty setting must not be passed on: it would become a present but empty link, and
    // FetchDeferredAppLink would deliver a result with an empty address instead of none.
    if (!settings.local_deferred_app_link.empty())
        platform->social->SetDeferredAppLink(settings.local_deferred_app_link);
    platform->haptics = std::make_unique<NullHaptics>();
    return platform;
}

}  // namespace

// Identifiers come from the settings while titles are fixed here. If a settings file changes
// achievement_arrive_at_500 to "a500", the entry becomes "a500" with the title "Arrive at 500".
GameServicesCatalogue MakeCatalogue(const Settings& s) {
    GameServicesCatalogue catalogue;
    catalogue.achievements = {
        {s.achievement_arrive_at_500, "Arrive at 500"},
        {s.achievement_arrive_at_1000, "Arrive at 1000"},
        {s.achievement_arrive_at_2000, "Arrive at 2000"},
        {s.achievement_arrive_at_3000, "Arrive at 3000"},
        {s.achievement_arrive_at_5000, "Arrive at 5000"},
        {s.achievement_arrive_at_7000, "Arrive at 7000"},
        {s.achievement_arrive_at_10000, "Arrive at 10000"},
        {s.achievement_skin_collecter_1, "Skin collector 1"},
        {s.achievement_skin_collecter_2, "Skin collector 2"},
        {s.achievement_skin_collecter_3, "Skin collector 3"},
        {s.achievement_skin_collecter_4, "Skin collector 4"},
    };
    catalogue.leaderboards = {{s.leaderboard_deepest_mine, "Deepest mine"}};
    return catalogue;
}

std::unique_ptr<LocalPlatform> LocalPlatform::Open(const Settings& settings,
                                                   const std::optional<std::filesystem::path>& dataDir,
                                                   std::string& error, engine::DispatchQueue& queue) {
    const std::filesystem::path dir = PrepareDataDirectory(dataDir);
    // Without a usable folder the game still starts, unlocked and on a memory database, and error
    // is left untouched.
    if (dir.empty()) return Build(settings, Database::OpenInMemory(), queue);
    auto platform = std::make_unique<LocalPlatform>();
    DataFolderLock::Outcome outcome;
    std::string reason;
    // The lock is taken before the database is opened, so a second game using the same folder
    // returns null without opening the file.
    platform->lock = DataFolderLock::Take(dir, outcome, reason);
    if (outcome == DataFolderLock::Outcome::InUse) {
        error = "the game is already running with the data folder " + dir.string();
        return nullptr;
    }
    if (outcome == DataFolderLock::Outcome::Unsupported)
        engine::Log::Line("data folder: " + reason + "; playing on without a lock");
    return Build(settings, Database::Open(dir / kDatabaseFileName, GameTableShapes()), queue,
                 std::move(platform));
}

std::unique_ptr<LocalPlatform> LocalPlatform::InMemory(const Settings& settings,
                                                       engine::DispatchQueue& queue) {
    return Build(settings, Database::OpenInMemory(), queue);
}

}  // namespace platform
