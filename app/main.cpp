// trundlo: the entry point. Parses the command line, then runs the windowed game or the headless driver.
#include <iostream>
#include <string>
#include <vector>

#include "app/headless_driver.h"
#include "app/options.h"
#include "app/session.h"
#include "app/windowed.h"
#include "engine/core/log.h"

#ifndef TRUNDLO_VERSION
#define TRUNDLO_VERSION "dev"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParsedOptions parsed = app::ParseOptions(args, TRUNDLO_VERSION);
    if (parsed.exit) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.exitCode;
    }
    const app::Options& options = parsed.options;
    if (!options.headless) return app::RunWindowed(options);

    std::string error;
    auto session = app::Session::Create(options, 1080 / 2, 1920 / 2, error);
    if (!session) {
        std::cerr << "trundlo: " << error << "\n";
        return 2;
    }
    app::HeadlessDriver driver(*session, options);
    return driver.Run();
}
