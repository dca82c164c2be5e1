// Where the game keeps its database: $XDG_DATA_HOME/trundlo, else ~/.local/share/trundlo, or the folder given
// with --data-dir. OpenGameDatabase creates the folder when missing.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/sqlite_database.h"

namespace platform {

inline constexpr const char* kDatabaseFileName = "trundlo.db";

// The default data folder from the environment; empty when neither XDG_DATA_HOME nor HOME is usable.
std::filesystem::path DefaultDataDirectory();

// dataDir, or the default folder, created when missing. Empty (with one log line) when there is none or it
// cannot be made.
std::filesystem::path PrepareDataDirectory(const std::optional<std::filesystem::path>& dataDir);

// Every table of the game's database, for the shape check at open.
std::vector<TableShape> GameTableShapes();

// Opens <dir>/trundlo.db (dir defaults to DefaultDataDirectory()). Never fails: when the folder cannot be
// made or used the result is an in-memory database, with one log line.
std::shared_ptr<Database> OpenGameDatabase(
    const std::optional<std::filesystem::path>& dataDir = std::nullopt);

}  // namespace platform
