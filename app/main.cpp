// trundlo: the entry point. Parses the command line, then runs the windowed game or the headless driver.
#include <iostream>
#include <string>
#include <vector>

#include <random>

#include "app/headless_driver.h"
#include "app/input_log.h"
#include "app/lab/lab_main.h"
#include "app/options.h"
#include "app/session.h"
#include "app/start_log.h"
#include "app/stop_signal.h"
#include "app/windowed.h"
#include "data/TuningFile.h"
#include "engine/core/log.h"
#include "engine/gfx/render_world.h"

#ifndef TRUNDLO_VERSION
#define TRUNDLO_VERSION "dev"
#endif

int main(int argc, char** argv) {
    app::StartLog::Begin();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "lab") {
        const app::ParsedLabOptions lab = app::ParseLabOptions({args.begin() + 1, args.end()});
        if (lab.exit) {
            (lab.exitCode == 0 ? std::cout : std::cerr) << lab.message;
            return lab.exitCode;
        }
        return lab::Main(lab.options);
    }
    const app::ParsedOptions parsed = app::ParseOptions(args, TRUNDLO_VERSION);
    if (parsed.exit) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.exitCode;
    }
    app::Options options = parsed.options;
    if (!options.tuning.empty()) {
        const tuning::TuningFileRead read = tuning::ReadTuningFile(options.tuning);
        if (!read.values) {
            std::cerr << "trundlo: tuning " << read.error << "\n";
            return 2;
        }
        read.values->Apply();
    }
    if (!options.headless) return app::RunWindowed(options);
    if (!options.replay.empty()) {
        // a replay plays under the seed and frame time it was recorded with
        std::string error;
        const auto log = app::InputLog::Load(options.replay, error);
        if (!log) {
            std::cerr << "trundlo: " << error << "\n";
            return 2;
        }
        options.seed = log->seed;
        options.fps = log->fps;
    } else if (!options.record.empty() && !options.seed) {
        // a recording needs a known seed to be replayable
        options.seed = std::random_device{}();
    }

    std::string error;
    auto session = app::Session::Create(options, 1080 / 2, 1920 / 2, error);
    if (!session) {
        std::cerr << "trundlo: " << error << "\n";
        return 2;
    }
    // Nothing here is ever drawn.
    engine::RenderWorld::Of(session->scene()).SetDrawn(false);
    // Ctrl-C or SIGTERM ends a headless run the way quitting does: the record is saved.
    app::InstallStopSignals();
    app::HeadlessDriver driver(*session, options);
    return driver.Run();
}
