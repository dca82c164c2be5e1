// What `trundlo lab` is asked to do, parsed into plain values (app/options.cpp reads the command line).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/human_reflex.h"

namespace lab {

// One simulated player: how it brakes and whether it takes the continue.
struct PlayerChoice {
    std::string name;  // "perfect", "human" or "idle"
    bool takeContinue = true;
    app::ReflexTimes reflexes;  // used by "human"
    // "human", or "human, declines" for one that turns the continue down: how tables and charts name it.
    std::string Label() const;
    bool operator==(const PlayerChoice&) const = default;
};

struct LabOptions {
    std::vector<PlayerChoice> players;  // at least one
    std::uint64_t runs = 100;         // seeds per player and tuning
    unsigned jobs = 0;                // processes at once; 0: one per core
    std::uint64_t seed = 1;
    std::string tuning;  // a tuning file, or empty for the launch defaults
    std::string vs;      // a second tuning file played on the same seeds
    std::string json;    // one line per run, then the summary
    std::string report;  // the HTML page
    unsigned shard = 1;  // this process plays shard `shard` of `shards` (from 1)
    unsigned shards = 1;
    double maxSeconds = 900;  // a run still going after this much play is stopped and counted as cut
    std::vector<std::string> mergeFiles;  // `trundlo lab merge A.json B.json ...`
};

// The frame rate every lab run plays at: the game's own target.
inline constexpr double kLabFps = 45;

}  // namespace lab
