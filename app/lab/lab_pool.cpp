// fork, a pipe per child, poll, waitpid.
#include "app/lab/lab_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <thread>

namespace lab {
namespace {

// Forks one child per job, keeps a bounded number alive, and collects one line of text from each
// over its own pipe. RunForked fills the free places, polls the read ends and gathers bytes per
// child until the pipe ends, then reaps that child and starts the next job. BeChild runs on the
// other side of the fork and never returns. The trailing newline it writes is the agreement
// between the two sides: text without it does not count as an answer.
struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::size_t job = 0;
    std::string text;
};

// A pipe may take part of the text per write, so this loops over the rest. On an error it gives up
// silently; the missing newline then tells the parent that the answer is incomplete.
void WriteAll(int fd, const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void BeChild(int fd, std::size_t job, const std::function<std::string(std::size_t)>& work) {
    // The table on standard output is the parent's: whatever the game prints goes nowhere.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    int code = 0;
    try {
        // The newline marks a complete answer, so even an empty string from work arrives as one
        // byte and is accepted.
        WriteAll(fd, work(job) + "\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trundlo lab: run %zu failed: %s\n", job, e.what());
        code = 1;
    }
    close(fd);
    std::fflush(stderr);
    // No exit handlers: the parent's static objects are the parent's to tear down.
    _exit(code);
}

std::string Describe(int status) {
    // A child that caught an exception in BeChild reads as "exit code 1" here.
    if (WIFSIGNALED(status)) return std::string("killed by signal ") + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    return "ended oddly";
}

}  // namespace

unsigned DefaultJobs() {
    const unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown.
    return n ? n : 1;
}

std::vector<std::optional<std::string>> RunForked(std::size_t count, unsigned jobs,
                                                  const std::function<std::string(std::size_t)>& work,
                                                  const std::function<void(const PoolProgress&)>& progress,
                                                  std::vector<std::string>& failures) {
    std::vector<std::optional<std::string>> answers(count);
    std::vector<Child> live;
    std::vector<pollfd> fds;
    const auto started = std::chrono::steady_clock::now();
    // Zero jobs would start no child at all, so it counts as one.
    const std::size_t width = jobs ? jobs : 1;
    std::size_t next = 0, done = 0;
    // Fork copies unwritten buffers into the child, which could then print them a second time.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    while (done < count) {
        while (next < count && live.size() < width) {
            int pipeFds[2];
            if (pipe2(pipeFds, O_CLOEXEC) != 0) break;
            const pid_t pid = fork();
            if (pid < 0) {
                close(pipeFds[0]);
                close(pipeFds[1]);
                break;
            }
            if (pid == 0) {
                close(pipeFds[0]);
                BeChild(pipeFds[1], next, work);
            }
            // The parent must drop its write end before the next fork. If it or a later child
            // still held it, the read below would never see the end of the pipe.
            close(pipeFds[1]);
            live.push_back({pid, pipeFds[0], next, {}});
            ++next;
        }
        if (live.empty()) {
            // Not even one child could be started: the rest cannot be played.
            for (; next < count; ++next, ++done)
                failures.push_back("run " + std::to_string(next) + ": cannot start a process (" +
                                   std::strerror(errno) + ")");
            break;
        }
        fds.clear();
        for (const Child& c : live) fds.push_back({c.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) continue;  // a signal: look again
        // fds was built in the order of live, so index i means the same child in both. Walking
        // backwards keeps that true, since an erase shifts only entries already visited.
        for (std::size_t i = live.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child& c = live[i];
            char buf[4096];
            const ssize_t n = read(c.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                c.text.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            // End of the pipe: the child is done.
            close(c.fd);
            int status = 0;
            // Reaps the child, so that it does not stay behind as a zombie and its exit status can
            // be judged.
            while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
            }
            const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (clean && !c.text.empty() && c.text.back() == '\n') {
                c.text.pop_back();
                answers[c.job] = std::move(c.text);
            } else {
                failures.push_back("run " + std::to_string(c.job) + ": its process " +
                                   (clean ? std::string("answered nothing") : Describe(status)));
            }
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
            ++done;
            if (progress) {
                const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
                progress({done, count, elapsed.count()});
            }
        }
    }
    return answers;
}

}  // namespace lab
