// The command line of the trundlo executable, parsed into plain values. CLI11 lives only in options.cpp.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/lab/lab_options.h"

namespace app {

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> seed;
    double fps = 45;
    std::optional<std::uint64_t> frames;  // stop after this many frames
    std::string script;
    std::string telemetry;
    std::string telemetryEvery = "frame";  // "frame" or "dump"
    bool autoplay = false;
    std::optional<int> runs;
    std::string screenshot;   // window mode: render, save, exit
    int screenshotFrame = 0;  // which frame the screenshot shows; 0: frame 90, or the end of a script
    std::string dataDir;
    std::string settings;
    std::string record;
    std::string replay;
    std::string tuning;     // a tuning file applied before the game starts
    bool inMemory = false;  // keep the record in memory only (the lab's runs); not on the command line
};

struct ParsedOptions {
    Options options;
    bool exit = false;    // --help or --version was printed, or an error
    int exitCode = 0;     // 0 after --help/--version, 2 for a bad option
    std::string message;  // what to print (to stdout for help/version, stderr for errors)
};

ParsedOptions ParseOptions(const std::vector<std::string>& args, const std::string& version);

// `trundlo lab ...`: args start after "lab".
struct ParsedLabOptions {
    lab::LabOptions options;
    bool exit = false;
    int exitCode = 0;
    std::string message;
};
ParsedLabOptions ParseLabOptions(const std::vector<std::string>& args);

}  // namespace app
