// Preloaded into the windowed game to time every frame a player sees: at the return of each buffer swap
// appends "<frame> <since start ms> <work ms> <cpu ms>" to the file named by TRUNDLO_FRAME_LOG. Work is the
// time since the previous swap returned less what the frame pacer slept in SDL_Delay (its last spun
// millisecond stays in), so a frame over budget shows as work > 22.2 ms whatever the pacing; cpu is the
// frame thread's own CPU time over the same span. The real functions are looked up when the library loads,
// before the game has threads.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using Swap = void (*)(void*);
using Delay = void (*)(std::uint32_t);
Swap realSwap = nullptr;
Delay realDelay = nullptr;
int logFile = -1;
double startMs = 0, lastMs = 0, lastCpuMs = 0, sleptMs = 0;
unsigned long frame = 0;

double Ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

__attribute__((constructor)) void FindRealFunctions() {
    realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    realDelay = reinterpret_cast<Delay>(dlsym(RTLD_NEXT, "SDL_Delay"));
    startMs = lastMs = Ms(CLOCK_MONOTONIC);
}

}  // namespace

extern "C" void SDL_Delay(std::uint32_t ms) {
    const double before = Ms(CLOCK_MONOTONIC);
    if (realDelay) realDelay(ms);
    sleptMs += Ms(CLOCK_MONOTONIC) - before;
}

extern "C" void SDL_GL_SwapWindow(void* window) {
    if (realSwap) realSwap(window);
    // Opened at the first swap, not when loaded: only the game swaps, so the X server and the helpers a
    // launcher starts with the same preload never truncate the game's log.
    if (frame == 0) {
        if (const char* path = std::getenv("TRUNDLO_FRAME_LOG"))
            logFile = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    }
    const double now = Ms(CLOCK_MONOTONIC), cpu = Ms(CLOCK_THREAD_CPUTIME_ID);
    const double work = now - lastMs - sleptMs;
    // The first frame's thread time runs from the thread's start.
    const double cpuSpan = frame == 0 ? cpu : cpu - lastCpuMs;
    char line[96];
    const int n =
        std::snprintf(line, sizeof line, "%lu %.3f %.3f %.3f\n", ++frame, now - startMs, work, cpuSpan);
    if (logFile >= 0 && n > 0) static_cast<void>(write(logFile, line, static_cast<std::size_t>(n)));
    lastMs = now;
    lastCpuMs = cpu;
    sleptMs = 0;
}
