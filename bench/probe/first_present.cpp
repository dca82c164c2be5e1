// Preloaded into the game by bench_first_frame: at the return of the process's first buffer swap (the
// first frame on screen) writes "first-present <ms> thread-cpu <ms> process-cpu <ms>" to stderr: the
// milliseconds since the monotonic time the launcher put in TRUNDLO_PROBE_T0_NS just before it started the
// process, then the CPU time the frame thread (the one that swaps) and the whole process had used by then
// (on a shared machine the wall time mostly measures the neighbours; the CPU times do not), and ends the
// process there (the rest of the run is no part of the measure). The real swap is looked up when the library
// loads, before the game has threads: a lookup later would wait on the loader behind the game's own workers.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using Swap = void (*)(void*);
Swap realSwap = nullptr;

__attribute__((constructor)) void FindRealSwap() {
    realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
    if (realSwap) realSwap(window);
    auto ns = [](clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
    };
    const double now = ns(CLOCK_MONOTONIC);
    const char* t0 = std::getenv("TRUNDLO_PROBE_T0_NS");
    const double start = t0 ? std::strtod(t0, nullptr) : 0;
    char line[128];
    const int n = std::snprintf(line, sizeof line, "first-present %.3f thread-cpu %.3f process-cpu %.3f\n",
                                (now - start) / 1e6, ns(CLOCK_THREAD_CPUTIME_ID) / 1e6,
                                ns(CLOCK_PROCESS_CPUTIME_ID) / 1e6);
    if (n > 0) static_cast<void>(write(2, line, static_cast<std::size_t>(n)));
    _exit(0);
}
