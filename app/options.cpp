// Command-line parsing with CLI11 (kept to this one file: it is slow to compile).
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <sstream>

#include "app/number_rules.h"

namespace app {

ParsedOptions ParseOptions(const std::vector<std::string>& args, const std::string& version) {
    ParsedOptions out;
    Options& o = out.options;
    CLI::App cli{"trundlo: a one-touch mine-cart arcade game", "trundlo"};
    cli.set_version_flag("--version", "trundlo " + version);
    cli.add_flag("--headless", o.headless, "Run with no window and no audio device, as fast as it can");
    // Numbers are taken as text and read by the game's own strict rules below: CLI11's conversions clamp
    // or wrap some values (a negative count, a seed past 64 bits) and let "nan" through a range check.
    std::string seedText, fpsText, framesText, runsText, shotFrameText;
    cli.add_option("--seed", seedText, "Seed the random generator (reproducible runs)");
    cli.add_option("--fps", fpsText,
                   "Frames per second of the fixed frame time in headless mode (1 to 1000)");
    cli.add_option("--frames", framesText, "Stop after this many frames (1 to 100000000)");
    cli.add_option("--script", o.script, "Play the commands of this script file (window or headless)")
        ->check(CLI::ExistingFile);
    cli.add_option("--telemetry", o.telemetry, "Headless: write one JSON line of game state per frame here");
    cli.add_option("--telemetry-every", o.telemetryEvery, "Write telemetry each 'frame' or only on 'dump'")
        ->check(CLI::IsMember({"frame", "dump"}));
    cli.add_flag("--autoplay", o.autoplay, "A bot plays the game (window or headless)");
    cli.add_option("--runs", runsText, "With --autoplay: play this many runs, then quit");
    cli.add_option("--screenshot", o.screenshot, "Window: render, save this PNG and exit");
    cli.add_option("--screenshot-frame", shotFrameText,
                   "Which frame --screenshot captures (default 90, or the end of --script)");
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
    // A whole-number option within [min, max]; nothing when it was not given. False after a refusal.
    auto whole = [&](const char* name, const std::string& text, std::uint64_t min, std::uint64_t max,
                     std::optional<std::uint64_t>& target) {
        if (!cli.get_option(name)->count()) return true;
        target = ReadWhole(text);
        if (target && *target >= min && *target <= max) return true;
        fail(RangeMessage(name, "a whole number from " + std::to_string(min) + " to " + std::to_string(max),
                          text));
        return false;
    };
    std::optional<std::uint64_t> runs, shotFrame;
    if (!whole("--seed", seedText, 0, UINT64_MAX, o.seed) ||
        !whole("--frames", framesText, 1, kMaxFrames, o.frames) ||
        !whole("--runs", runsText, 1, kMaxRuns, runs) ||
        !whole("--screenshot-frame", shotFrameText, 1, 1'000'000, shotFrame))
        return out;
    if (runs) o.runs = static_cast<int>(*runs);
    if (shotFrame) o.screenshotFrame = static_cast<int>(*shotFrame);
    if (cli.get_option("--fps")->count()) {
        const std::optional<double> fps = ReadDecimal(fpsText);
        if (!fps || *fps < kMinFps || *fps > kMaxFps)
            return fail(RangeMessage("--fps", "a number from 1 to 1000", fpsText));
        o.fps = *fps;
    }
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
