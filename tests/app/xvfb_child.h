// Running a child process under its own X server (xvfb-run -a) for the tests that need a real X display.
// The X tests take one shared lock while they run: parallel Xvfb servers race for a display number.
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace xvfb_test {

using child_process::FindProgram;

inline bool XvfbInstalled() {
    return !FindProgram("xvfb-run").empty() && !FindProgram("Xvfb").empty();
}

struct ChildResult {
    bool started = false;
    int status = 0;      // as waitpid reports it
    std::string output;  // stdout and stderr together
};

// Runs `xvfb-run -a -s "-screen 0 1024x1280x24" command...` with this process's environment, less the
// variables named by a prefix in `drop`, plus `add`; waits for it, holding the X tests' lock meanwhile.
inline ChildResult RunUnderXvfb(const std::vector<std::string>& command, const std::string& logPath,
                                const std::vector<std::string>& drop, const std::vector<std::string>& add) {
    ChildResult result;
    const std::string lockPath = std::string(TRUNDLO_BINARY_DIR) + "/x11_tests.lock";
    const int lock = open(lockPath.c_str(), O_CREAT | O_RDWR, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) return result;

    std::vector<std::string> args = {FindProgram("xvfb-run"), "-a", "-s", "-screen 0 1024x1280x24"};
    args.insert(args.end(), command.begin(), command.end());
    const pid_t pid = child_process::Spawn(args, child_process::Environment(drop, add), logPath);
    result.started = pid >= 0 && child_process::Wait(pid, result.status);
    close(lock);
    result.output = child_process::ReadFile(logPath);
    return result;
}

}  // namespace xvfb_test
