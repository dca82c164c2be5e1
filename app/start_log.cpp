/*
 * Begin fixes the zero time and the on/off flag, and Mark then prints the time elapsed since that
 * zero, so Begin has to run before the first Mark.
 */
#include "app/start_log.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace app::StartLog {
namespace {

std::atomic<bool> on{false};
double zeroMs = 0;

double Ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

void Begin() {
    const char* value = std::getenv("TRUNDLO_START_LOG");
    zeroMs = Ms(CLOCK_MONOTONIC);
    // zeroMs is a plain double, so it is written before this release store; a thread that sees the
    // flag set also sees the zero.
    on.store(value && *value && std::strcmp(value, "0") != 0, std::memory_order_release);
}

void Mark(const char* step) {
    if (!on.load(std::memory_order_acquire)) return;
    char line[160];
    const int n = std::snprintf(line, sizeof line, "start %s %.3f thread-cpu %.3f\n", step,
                                Ms(CLOCK_MONOTONIC) - zeroMs, Ms(CLOCK_THREAD_CPUTIME_ID));
    if (n <= 0) return;
    // snprintf returns the length it wanted, not what fitted: for 200 only 159 bytes are written,
    // without the newline.
    const std::size_t length =
        static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1;
    static_cast<void>(write(2, line, length));
}

}  // namespace app::StartLog
