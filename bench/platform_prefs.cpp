// Cost of the preferences store on the frame thread: a queued SetString of the saved record (what the end of
// a run and a purchase pay), a SetString with its Flush (what a focus loss pays: it waits for the disk), a
// GetString, and opening the database at start-up.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/log.h"
#include "platform/data_directory.h"
#include "platform/sqlite_prefs_store.h"

namespace {

namespace fs = std::filesystem;

const std::string kRecord =
    "120%4410%120,99,4410,7,0,0,0,0,0,0%3%1,1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0%1%1%2350";

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "trundlo-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
};

platform::SqlitePrefsStore Open(const fs::path& folder) {
    return platform::SqlitePrefsStore(
        std::make_shared<platform::SqliteWriter>(platform::OpenGameDatabase(folder)));
}

void BM_SetStringQueued(benchmark::State& state) {
    Folder folder;
    auto prefs = Open(folder.path);
    for (auto _ : state) prefs.SetString("65Y5M-6XI2X-F2Q2R", kRecord);
}
BENCHMARK(BM_SetStringQueued)->Unit(benchmark::kMicrosecond);

void BM_SetStringFlushed(benchmark::State& state) {
    Folder folder;
    auto prefs = Open(folder.path);
    for (auto _ : state) {
        prefs.SetString("65Y5M-6XI2X-F2Q2R", kRecord);
        benchmark::DoNotOptimize(prefs.Flush());
    }
}
BENCHMARK(BM_SetStringFlushed)->Unit(benchmark::kMicrosecond);

void BM_GetString(benchmark::State& state) {
    Folder folder;
    auto prefs = Open(folder.path);
    prefs.SetString("65Y5M-6XI2X-F2Q2R", kRecord);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetString("65Y5M-6XI2X-F2Q2R", ""));
}
BENCHMARK(BM_GetString)->Unit(benchmark::kMicrosecond);

void BM_OpenExistingDatabase(benchmark::State& state) {
    Folder folder;
    { Open(folder.path).SetString("k", kRecord); }
    for (auto _ : state) {
        auto prefs = Open(folder.path);
        benchmark::DoNotOptimize(prefs.GetString("k", ""));
    }
}
BENCHMARK(BM_OpenExistingDatabase)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
