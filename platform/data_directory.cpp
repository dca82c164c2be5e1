// The data folder from XDG_DATA_HOME / HOME or --data-dir, created on demand, and the game's database in it.
// Needs the environment (XDG_DATA_HOME, HOME) and a writable folder; falls back to memory.
#include "platform/data_directory.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"
#include "platform/sqlite_event_table.h"
#include "platform/sqlite_game_services_records.h"
#include "platform/sqlite_prefs_store.h"

namespace platform {

namespace fs = std::filesystem;

fs::path DefaultDataDirectory() {
    // Relative values are to be ignored, as for every XDG base directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "trundlo";
    if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
        return fs::path(home) / ".local" / "share" / "trundlo";
    return {};
}

std::vector<TableShape> GameTableShapes() {
    std::vector<TableShape> shapes = SqlitePrefsStore::Shapes();
    for (auto& shape : SqliteGameServicesRecords::Shapes()) shapes.push_back(std::move(shape));
    for (const char* table : {"analytics_events", "attribution_events", "social_events"})
        for (auto& shape : SqliteEventTable::Shapes(table)) shapes.push_back(std::move(shape));
    return shapes;
}

std::shared_ptr<Database> OpenGameDatabase(const std::optional<fs::path>& dataDir) {
    const fs::path dir = PrepareDataDirectory(dataDir);
    if (dir.empty()) return Database::OpenInMemory();
    return Database::Open(dir / kDatabaseFileName, GameTableShapes());
}

fs::path PrepareDataDirectory(const std::optional<fs::path>& dataDir) {
    fs::path dir = dataDir ? *dataDir : DefaultDataDirectory();
    if (dir.empty()) {
        engine::Log::Line(
            "database: no data folder (neither XDG_DATA_HOME nor HOME is set); this session keeps its data "
            "in "
            "memory only");
        return {};
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        engine::Log::Line("database: cannot create the data folder " + dir.string() + " (" +
                          (ec ? ec.message() : std::string("not a folder")) +
                          "); this session keeps its data in memory only");
        return {};
    }
    return dir;
}

}  // namespace platform
