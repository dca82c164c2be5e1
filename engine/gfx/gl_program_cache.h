// engine::gl::ProgramCache: linked GL programs kept as the driver's own binaries in a folder of the user's
// cache, so that a later start links a program from its binary (about a millisecond on a software
// rasteriser) instead of compiling and linking its sources (over ten). A program is found by a key made of
// everything that shapes it: the sources and the driver's vendor, renderer and version strings. Anything
// unusable (no folder, no file, a damaged or foreign file, a binary the driver refuses) is a miss: the
// caller compiles as before and stores the result. Off until a folder is set; headless runs never set one.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::gl {

class ProgramCache {
public:
    // Where the binaries are kept (made when the first one is stored); empty turns the cache off.
    static void SetFolder(std::filesystem::path folder);
    static const std::filesystem::path& Folder();

    // The key of a program: its sources and the current context's driver strings. Needs a current context.
    static std::string KeyFor(std::string_view vertexSource, std::string_view fragmentSource);

    // A linked program made from the binary kept for key, or 0 on a miss.
    static unsigned int Load(std::string_view key);
    // Keeps the binary of a linked program under key; false when it could not be kept (no folder, a driver
    // without program binaries, a failed write). A failed store changes nothing already kept.
    static bool Store(std::string_view key, unsigned int program);

    // The file a key's binary is kept in (for tests).
    static std::filesystem::path FileFor(std::string_view key);
};

}  // namespace engine::gl
