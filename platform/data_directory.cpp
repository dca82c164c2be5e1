// The data folder from XDG_DATA_HOME / HOME or --data-dir, created on demand, and the game's database in it.
// Needs the environment (XDG_DATA_HOME, HOME) and a writable folder; falls back to memory.
#include "platform/data_directory.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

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

std::shared_ptr<Database> OpenGameDatabase(const std::optional<fs::path>& dataDir) {
    fs::path dir = dataDir ? *dataDir : DefaultDataDirectory();
    if (dir.empty()) {
        engine::Log::Line(
            "database: no data folder (neither XDG_DATA_HOME nor HOME is set); this session keeps its data "
            "in "
            "memory only");
        return Database::OpenInMemory();
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        engine::Log::Line("database: cannot create the data folder " + dir.string() + " (" +
                          (ec ? ec.message() : std::string("not a folder")) +
                          "); this session keeps its data in memory only");
        return Database::OpenInMemory();
    }
    return Database::Open(dir / kDatabaseFileName);
}

}  // namespace platform
