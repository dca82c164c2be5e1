// Cost of the player record: formatting and loading the text, and a whole SaveUserData on the shipped
// SQLite store (one committed, fully synced write: the hitch a focus loss or quit costs).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "data/DataControl.h"
#include "data/PlatformServices.h"
#include "data/UserRecord.h"
#include "engine/core/core.h"
#include "platform/memory_prefs_store.h"
#include "platform/sqlite_database.h"
#include "platform/sqlite_prefs_store.h"

namespace {

// The ten entries of lastTen run from one digit to ten, ending at 2147483647, the largest signed
// 32-bit value, so the text covers every number width.
UserRecordValues FullValues() {
    UserRecordValues v;
    v.recordLast = 1234;
    v.recordBest = 98765;
    v.lastTen = {1, 22, 333, 4444, 55555, 666666, 7777777, 88888888, 999999999, 2147483647};
    v.currentSkin = 12;
    v.skinBag.assign(20, 1);
    v.coin = 1999999;
    return v;
}

void BM_FormatRecord(benchmark::State& state) {
    const UserRecordValues v = FullValues();
    // The result goes to DoNotOptimize, or the compiler could drop the formatting whose cost is
    // measured.
    for (auto _ : state) benchmark::DoNotOptimize(user_record::Format(v));
}
BENCHMARK(BM_FormatRecord);

void BM_LoadRecord(benchmark::State& state) {
    const std::string text = user_record::Format(FullValues());
    for (auto _ : state) {
        // A fresh record each pass keeps one load from starting on the values of the last;
        // building it is part of the time.
        UserRecordValues v;
        benchmark::DoNotOptimize(user_record::Load(text, v));
    }
}
BENCHMARK(BM_LoadRecord);

// Shared body of both save benchmarks. The store is only borrowed, so it must outlive this call;
// the scene, declared after the installed services, is destroyed before them.
void SaveOn(benchmark::State& state, platform::PrefsStore& prefs) {
    engine::Log::SetStderr(false);
    PlatformServices services;
    services.prefs = &prefs;
    ScopedPlatformServices installed(services);
    DataControl::ResetSavedValues();
    engine::Scene scene;
    DataControl* data = scene.CreateObject("DataControl")->Add<DataControl>();
    for (auto _ : state) {
        // The coin count moves before each save, so successive saves never carry the same count.
        ++DataControl::PLAYER_COIN;
        data->SaveUserData();
    }
}

void BM_SaveUserDataMemory(benchmark::State& state) {
    platform::MemoryPrefsStore prefs;
    SaveOn(state, prefs);
}
BENCHMARK(BM_SaveUserDataMemory);

void BM_SaveUserDataSqlite(benchmark::State& state) {
    // The process id keeps simultaneous runs out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("trundlo_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner block destroys the store before remove_all deletes the folder holding its
        // database.
        platform::SqlitePrefsStore prefs(
            std::make_shared<platform::SqliteWriter>(platform::Database::Open(dir / "trundlo.db")));
        SaveOn(state, prefs);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveUserDataSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
