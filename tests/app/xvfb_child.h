// Running a child process under its own X server (xvfb-run -a) for the tests that need a real X display.
// The X tests take one shared lock while they run: parallel Xvfb servers race for a display number.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace xvfb_test {

inline std::string FindInPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

inline bool XvfbInstalled() {
    return !FindInPath("xvfb-run").empty() && !FindInPath("Xvfb").empty();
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

    const std::string xvfbRun = FindInPath("xvfb-run");
    std::vector<std::string> args = {xvfbRun, "-a", "-s", "-screen 0 1024x1280x24"};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        bool keep = true;
        for (const std::string& prefix : drop) keep = keep && kv.rfind(prefix, 0) != 0;
        if (keep) env.push_back(kv);
    }
    env.insert(env.end(), add.begin(), add.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    result.started = posix_spawn(&pid, xvfbRun.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (result.started) result.started = waitpid(pid, &result.status, 0) == pid;
    close(lock);

    std::ifstream in(logPath);
    result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

}  // namespace xvfb_test
