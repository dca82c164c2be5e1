// Running the outside tools tests lean on (cmake, cpack, dpkg-deb, validators, xvfb-run): find one
// on PATH, run it with arguments (no shell) and collect its exit status and everything it printed.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/temp_dir.h"
#include "tests/support/child_process.h"

// Skips a test of the installed files in a build that has no install rules (a cross build).
#define SKIP_WITHOUT_INSTALL_RULES() \
    if (!TRUNDLO_INSTALL_RULES) GTEST_SKIP() << "this build has no install rules (a cross build)"

namespace install_test {

using child_process::FindProgram;

struct CommandResult {
    int status = -1;     // the exit status, or -1 when it could not start or was killed
    std::string output;  // stdout and stderr together
};

inline CommandResult Run(std::vector<std::string> args) {
    platform_test::TempDir dir;
    const std::string log = (dir.Path() / "output").string();
    CommandResult result;
    int status = 0;
    const pid_t pid = child_process::Spawn(std::move(args), child_process::Environment({}, {}), log);
    if (!child_process::Wait(pid, status)) return result;
    result.output = child_process::ReadFile(log);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Every regular file below root, as paths relative to it ("bin/trundlo"), sorted.
inline std::vector<std::string> FilesBelow(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), root).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace install_test
