// The real trundlo executable as a child process: started with its output going to a log file, so a test
// can watch it, signal it and read what it printed.
#pragma once
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace game_test {

// Starts build/trundlo with args under the offscreen video and dummy audio drivers; returns its pid, or
// -1 if it could not start. stdout and stderr go to logPath.
inline pid_t StartGame(const std::vector<std::string>& args, const std::string& logPath) {
    std::vector<std::string> all = {std::string(TRUNDLO_BINARY_DIR) + "/trundlo"};
    all.insert(all.end(), args.begin(), args.end());
    // The GL driver's own leaks are not ours.
    const auto env = child_process::Environment(
        {"SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "ASAN_OPTIONS="},
        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    return child_process::Spawn(all, env, logPath, child_process::Log::Append);
}

// Waits for the child; its exit code, or -1 when it did not exit normally (killed by a signal).
inline int WaitGame(pid_t pid) {
    int status = 0;
    if (!child_process::Wait(pid, status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace game_test
