// Command-line parsing with CLI11 (kept to this one file: it is slow to compile).
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <sstream>

namespace app {

ParsedOptions ParseOptions(const std::vector<std::string>& args, const std::string& version) {
    ParsedOptions out;
    Options& o = out.options;
    CLI::App cli{"trundlo: a one-touch mine-cart arcade game", "trundlo"};
    cli.set_version_flag("--version", "trundlo " + version);
    cli.add_flag("--headless", o.headless, "Run with no window and no audio device, as fast as it can");
    cli.add_option("--seed", o.seed, "Seed the random generator (reproducible runs)");
    cli.add_option("--fps", o.fps, "Frames per second of the fixed frame time in headless mode")
        ->check(CLI::Range(1.0, 1000.0));
    cli.add_option("--frames", o.frames, "Stop after this many frames");
    cli.add_option("--script", o.script, "Play the commands of this script file (window or headless)")
        ->check(CLI::ExistingFile);
    cli.add_option("--telemetry", o.telemetry, "Headless: write one JSON line of game state per frame here");
    cli.add_option("--telemetry-every", o.telemetryEvery, "Write telemetry each 'frame' or only on 'dump'")
        ->check(CLI::IsMember({"frame", "dump"}));
    cli.add_flag("--autoplay", o.autoplay, "A bot plays the game (window or headless)");
    cli.add_option("--runs", o.runs, "With --autoplay: play this many runs, then quit")
        ->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", o.screenshot, "Window: render, save this PNG and exit");
    cli.add_option("--screenshot-frame", o.screenshotFrame,
                   "Which frame --screenshot captures (default 90, or the end of --script)")
        ->check(CLI::Range(1, 1000000));
    cli.add_option("--data-dir", o.dataDir, "Where the saved record lives (default $XDG_DATA_HOME/trundlo)");
    cli.add_option("--settings", o.settings, "A JSON settings file overriding the built-in settings")
        ->check(CLI::ExistingFile);
    cli.add_option("--record", o.record, "Headless: write the seed and every input event to this file");
    cli.add_option("--replay", o.replay, "Headless: play back a file written by --record")
        ->check(CLI::ExistingFile);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out.exit = true;
        out.message = cli.help();
        return out;
    } catch (const CLI::CallForVersion&) {
        out.exit = true;
        out.message = "trundlo " + version + "\n";
        return out;
    } catch (const CLI::ParseError& e) {
        out.exit = true;
        out.exitCode = 2;
        out.message = std::string("trundlo: ") + e.what() + "\nRun with --help for the options.\n";
        return out;
    }
    auto fail = [&](const std::string& why) {
        out.exit = true;
        out.exitCode = 2;
        out.message = "trundlo: " + why + "\n";
        return out;
    };
    if (!o.headless && (!o.telemetry.empty() || !o.record.empty() || !o.replay.empty())) {
        return fail("--telemetry, --record and --replay need --headless");
    }
    if (o.headless && !o.screenshot.empty()) return fail("--screenshot needs a window; leave out --headless");
    if (o.runs && !o.autoplay) return fail("--runs goes with --autoplay");
    if (!o.record.empty() && !o.replay.empty()) return fail("--record and --replay cannot be used together");
    if (!o.replay.empty() && (o.autoplay || !o.script.empty())) {
        return fail("--replay plays its recorded inputs alone: leave out --autoplay and --script");
    }
    return out;
}

}  // namespace app
