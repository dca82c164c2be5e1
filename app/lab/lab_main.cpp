// The lab's steps: tunings read, runs planned and played, summary, outputs.
#include "app/lab/lab_main.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <tuple>

#include "app/lab/lab_json.h"
#include "app/lab/lab_pool.h"
#include "app/lab/lab_report.h"
#include "app/lab/lab_run.h"
#include "app/lab/lab_summary.h"
#include "app/lab/lab_table.h"
#include "engine/core/log.h"

namespace lab {
namespace {

// One planned run: its number, which picks the seed, and indices into the lab's players and
// tunings. Main fills the whole list before any run starts, and each worker then finds its job by
// position.
struct Job {
    std::uint64_t run;
    std::size_t player;
    std::size_t tuning;
};

// The name is the file name without folder or extension, so "tunings/fast.json" becomes "fast". On
// failure the choice is left as it was and the reason is already printed.
bool ReadTuning(const std::string& path, TuningChoice& choice) {
    const tuning::TuningFileRead read = tuning::ReadTuningFile(path);
    if (!read.values) {
        std::cerr << "trundlo lab: tuning " << read.error << "\n";
        return false;
    }
    // Named as the JSON lines will name it, so runs and their tuning always match.
    choice.name = ValidText(std::filesystem::path(path).stem().string());
    choice.values = *read.values;
    return true;
}

bool WriteText(const std::string& path, const std::string& text) {
    // Streams need not set errno themselves, so it is cleared first; otherwise the message could
    // give the reason of some earlier failure.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << text;
    // Text may still sit in the stream's buffer, and a full disk may show only when it is flushed,
    // so success is judged after this.
    if (out) out.flush();
    if (out) return true;
    std::cerr << "trundlo lab: " << path << ": cannot be written ("
              << (errno ? std::strerror(errno) : "unknown reason") << ")\n";
    return false;
}

// Table, JSON and report from the runs; false when an output could not be written.
bool Outputs(const LabOptions& options, const LabInfo& info, std::vector<RunResult> runs,
             const std::string& shard) {
    // Sorting comes first so that the summary and the JSON lines see the same order, whichever
    // order the merged files were given in.
    SortRuns(info, runs);
    const LabSummary summary = Summarise(info, runs);
    std::cout << SummaryTable(summary);
    bool ok = true;
    if (!options.json.empty()) {
        std::string text;
        for (const RunResult& r : runs) text += RunLine(r) + "\n";
        text += SummaryLine(summary, shard) + "\n";
        // WriteText stands on the left of && so that it runs whatever happened before; one failed
        // output does not stop the other.
        ok = WriteText(options.json, text) && ok;
    }
    if (!options.report.empty()) ok = WriteText(options.report, ReportHtml(summary)) && ok;
    return ok;
}

// "lab: 120/2000 runs, 35.2 runs/s, about 53 s left", over itself on a terminal, every tenth otherwise.
void ShowProgress(const PoolProgress& p) {
    static const bool terminal = isatty(STDERR_FILENO);
    static std::size_t shownTenth = 0;
    const double rate = p.elapsedSeconds > 0 ? static_cast<double>(p.done) / p.elapsedSeconds : 0;
    // With 2000 runs the tenth goes from 0 to 1 at run 200. An empty lab counts as finished, which
    // also avoids dividing by zero.
    const std::size_t tenth = p.total ? p.done * 10 / p.total : 10;
    if (!terminal && tenth == shownTenth && p.done != p.total) return;
    shownTenth = tenth;
    char line[160];
    // With 40 runs left at 16 a second this is 2.5, shown rounded up as 3. A rate of zero shows 0.
    const double left = rate > 0 ? static_cast<double>(p.total - p.done) / rate : 0;
    std::snprintf(line, sizeof line, "lab: %zu/%zu runs, %.1f runs/s, about %.0f s left", p.done, p.total,
                  rate, std::ceil(left));
    std::cerr << (terminal ? "\r" : "") << line << (terminal && p.done != p.total ? "" : "\n") << std::flush;
}

// The lab's settings come from the files; of the options only the file list and the output paths
// are used.
int Merge(const LabOptions& options) {
    std::optional<LabInfo> info;
    std::vector<RunResult> runs;
    std::set<std::tuple<std::uint64_t, std::string, bool, std::string>> seen;
    for (const std::string& path : options.mergeFiles) {
        std::string error;
        std::optional<LabFile> file = ReadLabFile(path, error);
        if (!file) {
            std::cerr << "trundlo lab merge: " << error << "\n";
            return 2;
        }
        // Each file is compared with the one before it, which already matched its own predecessor,
        // so all of them agree with the first.
        if (info && !(*info == file->info)) {
            std::cerr << "trundlo lab merge: " << path << " comes from another lab than "
                      << options.mergeFiles[0] << " (seed, runs, players, tunings or time limit differ)\n";
            return 2;
        }
        info = file->info;
        for (RunResult& r : file->runs) {
            // insert reports false when the key is already there. Counting a run twice would skew
            // the summary, so this stops the merge.
            if (!seen.insert({r.run, r.player, r.takeContinue, r.tuning}).second) {
                std::cerr << "trundlo lab merge: run " << r.run << " of "
                          << PlayerLabel(r.player, r.takeContinue) << " on " << r.tuning
                          << " is in two files (" << path << " is a shard given twice?)\n";
                return 2;
            }
            runs.push_back(std::move(r));
        }
    }
    // 100 runs with 2 players and 2 tunings make 400. Missing runs only bring a warning, and the
    // shard is then marked "part".
    const std::size_t expected = info->runs * info->players.size() * info->tunings.size();
    if (runs.size() != expected)
        std::cerr << "trundlo lab merge: " << runs.size() << " of the lab's " << expected
                  << " runs are here; the report covers those\n";
    const std::string shard = runs.size() == expected ? "1/1" : "part";
    return Outputs(options, *info, std::move(runs), shard) ? 0 : 1;
}

}  // namespace

int Main(const LabOptions& options) {
    if (!options.mergeFiles.empty()) return Merge(options);
    LabInfo info;
    info.seed = options.seed;
    info.runs = options.runs;
    info.maxSeconds = options.maxSeconds;
    info.players = options.players;
    info.skinPrices = tuning::defaults::SKIN_PRICE_LIST();
    TuningChoice first{"default", {}};
    if (!options.tuning.empty() && !ReadTuning(options.tuning, first)) return 2;
    info.tunings.push_back(first);
    if (!options.vs.empty()) {
        TuningChoice second;
        if (!ReadTuning(options.vs, second)) return 2;
        // Runs are matched to their tuning by name, so old/fast.json and new/fast.json must not
        // both be "fast"; the second becomes "fast (vs)".
        if (second.name == first.name) second.name += " (vs)";
        info.tunings.push_back(second);
    }

    // A lab can take minutes: a path that cannot be written is said before, not after.
    for (const std::string& path : {options.json, options.report}) {
        if (path.empty()) continue;
        errno = 0;
        // Append mode tests the path without emptying a file that is already there. If there is
        // none, an empty one is created.
        if (!std::ofstream(path, std::ios::app)) {
            std::cerr << "trundlo lab: " << path << ": cannot be written ("
                      << (errno ? std::strerror(errno) : "unknown reason") << ")\n";
            return 2;
        }
    }

    std::vector<Job> jobs;
    // Shard 2 of 3 with 10 runs plays runs 1, 4 and 7, counted from 0. Both numbers start at 1.
    // Each run keeps all its players and tunings in one shard, so its pairs stay together.
    for (std::uint64_t run = options.shard - 1; run < options.runs; run += options.shards)
        for (std::size_t p = 0; p < info.players.size(); ++p)
            for (std::size_t t = 0; t < info.tunings.size(); ++t) jobs.push_back({run, p, t});

    const unsigned width = options.jobs ? options.jobs : DefaultJobs();
    auto work = [&](std::size_t i) -> std::string {
        engine::Log::SetStderr(false);
        const Job& job = jobs[i];
        RunResult result;
        std::string error;
        // The seed depends only on the lab's seed and the run number, so every player and tuning
        // meets the same seed in the same run, which the paired differences need.
        if (!PlayRun(info.players[job.player], info.tunings[job.tuning].values, RunSeed(info.seed, job.run),
                     info.maxSeconds, result, error))
            throw std::runtime_error(error);
        // PlayRun is given neither the run number nor the tuning's name, so they are filled in
        // before the result becomes text.
        result.run = job.run;
        result.tuning = info.tunings[job.tuning].name;
        return RunLine(result);
    };
    std::vector<std::string> failures;
    const auto answers = RunForked(jobs.size(), width, work, ShowProgress, failures);
    std::vector<RunResult> runs;
    for (const auto& answer : answers) {
        if (!answer) continue;
        std::string error;
        if (std::optional<RunResult> r = ParseRunLine(*answer, error)) {
            runs.push_back(std::move(*r));
        } else {
            // An answer that cannot be parsed counts as a failed run, and so makes the exit code
            // 1.
            failures.push_back(error);
        }
    }
    for (const std::string& f : failures) std::cerr << "trundlo lab: " << f << "\n";
    const std::string shard = std::to_string(options.shard) + "/" + std::to_string(options.shards);
    // Outputs are made even when some runs failed, so the finished ones are kept; the exit code
    // still tells of the failure.
    const bool written = Outputs(options, info, std::move(runs), shard);
    if (!failures.empty()) {
        std::cerr << "trundlo lab: " << failures.size() << " of " << jobs.size() << " runs failed\n";
        return 1;
    }
    return written ? 0 : 1;
}

}  // namespace lab
