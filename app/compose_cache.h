// app::UseComposeCache: where the X library keeps the compose table it compiles. Opening an input method
// (SDL does it when its video starts, on the frame thread) reads the locale's compose file, thousands of
// lines: about 11 ms of CPU at every start. The library keeps the compiled table in a folder of the
// user's own (XCOMPOSECACHE, else ~/.compose-cache, when one exists and the user owns it; never for root)
// and then maps it in a third of a millisecond. The game lends it a folder beside its other caches
// unless the player has a cache of their own.
#pragma once
#include <filesystem>
#include <string>

namespace app {

struct ComposeCacheSituation {
    bool variableSet = false;         // XCOMPOSECACHE is set (to anything): the player's choice stands
    bool homeCacheExists = false;     // ~/.compose-cache exists: the library uses it already
    bool root = false;                // the library keeps no cache for root
    std::filesystem::path gameCache;  // the game's cache folder; empty when there is none
};

// The folder to lend, or empty to leave the library as it is.
std::filesystem::path ComposeCacheFolder(const ComposeCacheSituation& situation);

// Looks at this process's situation, makes the folder and sets XCOMPOSECACHE when one is lent; returns it.
// It writes the environment: call it before the start makes any thread.
std::filesystem::path UseComposeCache(const std::filesystem::path& gameCache);

}  // namespace app
