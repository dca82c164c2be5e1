// Child processes for the tests that run a real program (the game, xvfb-run, packaging and validation
// tools): find it on PATH, build its environment, start it without a shell with its output in a log file.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace child_process {

// The full path of a program on PATH, or empty.
inline std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// This process's environment less the variables that start with one of `drop`, plus `add`.
inline std::vector<std::string> Environment(const std::vector<std::string>& drop,
                                            const std::vector<std::string>& add) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        bool keep = true;
        for (const std::string& prefix : drop) keep = keep && kv.rfind(prefix, 0) != 0;
        if (keep) env.push_back(kv);
    }
    env.insert(env.end(), add.begin(), add.end());
    return env;
}

enum class Log { Truncate, Append };

// Starts args[0] (a path) with args and env; stdin reads nothing, stdout and stderr go to logPath.
// Returns the pid, or -1 if it could not start.
inline pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, const std::string& logPath,
                   Log log = Log::Truncate) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int mode = O_WRONLY | O_CREAT | (log == Log::Truncate ? O_TRUNC : O_APPEND);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), mode, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for pid; the status as waitpid reports it, or false when there is no such child.
inline bool Wait(pid_t pid, int& status) {
    return pid >= 0 && waitpid(pid, &status, 0) == pid;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace child_process
