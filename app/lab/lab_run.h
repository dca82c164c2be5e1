// One lab run: a fresh headless game on an in-memory record, one simulated player, one tuning, one seed,
// played from the title to the final game over. What the run gave is a RunResult.
#pragma once
#include <cstdint>
#include <string>

#include "app/lab/lab_options.h"
#include "data/TuningFile.h"

namespace lab {

struct RunResult {
    std::uint64_t run = 0;  // the seed's index, from 0
    std::string player;     // PlayerChoice::name
    bool takeContinue = true;
    std::string tuning;  // the tuning's name
    std::uint64_t seed = 0;
    int distance = 0;    // rails passed
    double seconds = 0;  // play time, frozen moments (the continue offer) left out
    int coins = 0;
    int boosts = 0;     // boosts earned by the fever gauge (the continue's boost is not one)
    int continues = 0;  // continues taken
    std::string death;  // "wagon", "juggernaut", "other", or "cut" for a run stopped at the time limit
    int level = 1;      // difficulty level reached, from 1
    bool operator==(const RunResult&) const = default;
};

// The seed of run `index`: the index-th output of a SplitMix64 stream started at `base`, so every run
// has a well-mixed seed of its own and shards agree on it.
std::uint64_t RunSeed(std::uint64_t base, std::uint64_t index);

// Plays one run in this process. The engine's statics are the process's own, so callers that play
// several at once run each in a process of its own (lab_pool.h). False with error set when the game could
// not start or never began the run.
bool PlayRun(const PlayerChoice& player, const tuning::TuningValues& values, std::uint64_t seed,
             double maxSeconds, RunResult& result, std::string& error);

}  // namespace lab
