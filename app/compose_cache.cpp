/*
 * Lends the X library a cache folder by way of the environment. UseComposeCache gathers the facts,
 * ComposeCacheFolder judges them without touching the system, and the variable is set only once
 * the folder is there.
 */
#include "app/compose_cache.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace app {

std::filesystem::path ComposeCacheFolder(const ComposeCacheSituation& situation) {
    if (situation.variableSet || situation.homeCacheExists || situation.root || situation.gameCache.empty())
        return {};
    return situation.gameCache / "compose";
}

std::filesystem::path UseComposeCache(const std::filesystem::path& gameCache) {
    ComposeCacheSituation situation;
    situation.variableSet = std::getenv("XCOMPOSECACHE") != nullptr;
    const char* home = std::getenv("HOME");
    std::error_code ec;
    situation.homeCacheExists =
        home && *home && std::filesystem::exists(std::filesystem::path(home) / ".compose-cache", ec);
    situation.root = geteuid() == 0;
    situation.gameCache = gameCache;
    const std::filesystem::path folder = ComposeCacheFolder(situation);
    if (folder.empty()) return {};
    // A folder that cannot be made costs nothing but the parse the library does anyway.
    std::filesystem::create_directories(folder, ec);
    // An existing folder is no error to create_directories, so later starts pass here too.
    if (ec || !std::filesystem::is_directory(folder, ec)) return {};
    // The final 0 means that a value already set is not overwritten.
    setenv("XCOMPOSECACHE", folder.c_str(), 0);
    return folder;
}

}  // namespace app
