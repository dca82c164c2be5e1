// Runs jobs in forked child processes, a few at once. Each child does one job and writes its answer (one
// line of text) to a pipe: the engine's process-wide statics are never shared between two runs, and a
// crash takes only its own job down. The parent must not hold threads of its own when it calls this.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lab {

struct PoolProgress {
    std::size_t done = 0;
    std::size_t total = 0;
    double elapsedSeconds = 0;
};

// Calls work(i) for i from 0 to count - 1, each in a child of its own, at most `jobs` at once. The
// answers come back in job order; a job whose child crashed, was killed or answered nothing has no answer
// and a line in `failures` saying why. progress (when set) is called after every job.
std::vector<std::optional<std::string>> RunForked(std::size_t count, unsigned jobs,
                                                  const std::function<std::string(std::size_t)>& work,
                                                  const std::function<void(const PoolProgress&)>& progress,
                                                  std::vector<std::string>& failures);

// Processes worth running at once on this machine: its cores (at least 1).
unsigned DefaultJobs();

}  // namespace lab
