// Opening web addresses: http(s) only, xdg-open spawned directly with the address as one argument.
// Needs posix_spawnp and waitpid; the opener is reaped on a detached thread. In the browser build the
// address opens in a new tab instead.
#include "platform/web.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#endif

#include "engine/core/dispatch_queue.h"
#include "engine/core/log.h"

#ifdef __EMSCRIPTEN__
// In the browser the address opens in a new tab, cut off from the game's page.
EM_JS(int, web_open_tab, (const char* url), {
    const tab = window.open(UTF8ToString(url), '_blank');
    if (!tab) return 0;
    tab.opener = null;
    return 1;
});
#else
extern char** environ;
#endif

namespace platform {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The address as it may appear in a log line: printable, and not too long.
std::string Printable(std::string_view url) {
    std::string out;
    for (char c : url.substr(0, 200)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (url.size() > 200) out += "...";
    return out;
}

#ifdef __EMSCRIPTEN__
std::string SpawnDetached(const std::vector<std::string>& argv) {
    return web_open_tab(argv.back().c_str()) ? std::string() : std::string("the browser refused a new tab");
}
#else
std::string SpawnDetached(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) return std::strerror(rc);
    // Reap the opener so it leaves no zombie; its verdict reaches the log on the frame thread.
    std::thread([pid, name = argv[0]] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            engine::DispatchQueue::Main().Post([name, code] {
                engine::Log::Line("web: " + name + " failed (exit status " + std::to_string(code) + ")");
            });
        }
    }).detach();
    return {};
}
#endif

Web::Spawner& CurrentSpawner() {
    static Web::Spawner spawner = SpawnDetached;
    return spawner;
}

}  // namespace

bool Web::IsOpenable(std::string_view url) {
    std::size_t rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return false;  // no host
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool Web::Open(std::string_view url) {
    if (!IsOpenable(url)) {
        engine::Log::Line("web: refused to open \"" + Printable(url) + "\" (only http and https addresses)");
        return false;
    }
    std::string error = CurrentSpawner()({"xdg-open", std::string(url)});
    if (!error.empty()) {
        engine::Log::Line("web: cannot open " + std::string(url) + " (" + error + ")");
        return false;
    }
    return true;
}

Web::ScopedSpawner::ScopedSpawner(Spawner spawner) : previous_(std::move(CurrentSpawner())) {
    CurrentSpawner() = std::move(spawner);
}

Web::ScopedSpawner::~ScopedSpawner() {
    CurrentSpawner() = std::move(previous_);
}

}  // namespace platform
