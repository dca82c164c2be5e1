// CPU time of the calling thread in milliseconds: a frame's cost as the work it did, not as when a shared,
// busy machine happened to let it run (wall-clock worst frames there are mostly other processes).
#pragma once
#include <ctime>

namespace bench {

inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

}  // namespace bench
