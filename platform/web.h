// platform::Web: opens a web address in the desktop's browser. Only http and https addresses are accepted;
// xdg-open is started directly (no shell) with the address as its one argument. Failure is logged, never
// fatal.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Web {
public:
    // True when the browser was started. Returns at once; the browser runs on its own.
    static bool Open(std::string_view url);
    // http:// or https:// with a host, and no spaces or control characters.
    static bool IsOpenable(std::string_view url);

    // Starts argv[0] with argv; returns an empty text on success, else the reason.
    using Spawner = std::function<std::string(const std::vector<std::string>& argv)>;
    // Replaces the spawner while alive (tests check the arguments without launching anything).
    class ScopedSpawner {
    public:
        explicit ScopedSpawner(Spawner spawner);
        ~ScopedSpawner();
        ScopedSpawner(const ScopedSpawner&) = delete;
        ScopedSpawner& operator=(const ScopedSpawner&) = delete;

    private:
        Spawner previous_;
    };
};

}  // namespace platform
