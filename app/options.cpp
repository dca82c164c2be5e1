// Command-line parsing with CLI11 (kept to this one file: it is slow to compile).
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <sstream>

#include "app/number_rules.h"

namespace app {

namespace {

// CLI11 reads its arguments reversed. True when the parse itself ended the command (help, version or a
// refusal), with what to print and the exit status set in `out`; `command` names it in a refusal.
template <class Parsed>
bool ParseEnded(CLI::App& cli, const std::vector<std::string>& args, const std::string& command,
                const std::string& helpHint, Parsed& out) {
    // The reversed copy is needed because the vector form of parse takes its arguments from the
    // back.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
        return false;
    } catch (const CLI::CallForHelp&) {
        out.message = cli.help();
    } catch (const CLI::CallForVersion& e) {
        out.message = std::string(e.what()) + "\n";
    } catch (const CLI::ParseError& e) {
        out.exitCode = 2;
        out.message = command + ": " + e.what() + "\nRun " + helpHint + " for the options.\n";
    }
    out.exit = true;
    return true;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args, const std::string& version) {
    ParsedOptions out;
    // Options are bound by reference into the result, so a successful parse fills it directly and
    // an option that is not given keeps its default.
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
    // ExistingFile is checked during the parse, so a missing script ends in ParseEnded with status
    // 2 before any of the rules below run.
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
    // There is no existence check here; main reads the file before the game starts and reports a
    // failure itself, also with status 2.
    cli.add_option(
        "--tuning", o.tuning,
        "A JSON file of tuning values by name, applied before the game starts (window or headless)");
    cli.footer("trundlo lab --help: the balance lab (many simulated runs, compared as a report)");

    // The checks below need a finished parse: the text variables are filled and the option counts
    // known only after this call.
    if (ParseEnded(cli, args, "trundlo", "with --help", out)) return out;
    // Fills `out` and also returns a copy of it, so a check can either return the result directly
    // or, as `whole` does, ignore it and let the caller return `out`.
    auto fail = [&](const std::string& why) {
        out.exit = true;
        out.exitCode = 2;
        out.message = "trundlo: " + why + "\n";
        return out;
    };
    // A whole-number option within [min, max]; nothing when it was not given. False after a refusal.
    auto whole = [&](const char* name, const std::string& text, std::uint64_t min, std::uint64_t max,
                     std::optional<std::uint64_t>& target) {
        // The count tells an option that was left out from one given with empty text; the second
        // goes on to ReadWhole and is refused.
        if (!cli.get_option(name)->count()) return true;
        target = ReadWhole(text);
        if (target && *target >= min && *target <= max) return true;
        fail(RangeMessage(name, "a whole number from " + std::to_string(min) + " to " + std::to_string(max),
                          text));
        return false;
    };
    std::optional<std::uint64_t> runs, shotFrame;
    // The chain stops at the first refusal, so the message in `out` belongs to the first bad
    // option in this order. A seed may be any 64-bit value, so it is refused only when ReadWhole
    // cannot read it.
    if (!whole("--seed", seedText, 0, UINT64_MAX, o.seed) ||
        !whole("--frames", framesText, 1, kMaxFrames, o.frames) ||
        !whole("--runs", runsText, 1, kMaxRuns, runs) ||
        !whole("--screenshot-frame", shotFrameText, 1, 1'000'000, shotFrame))
        return out;
    // The bounds above, 1000000 for both values, keep these casts to int from losing anything.
    if (runs) o.runs = static_cast<int>(*runs);
    if (shotFrame) o.screenshotFrame = static_cast<int>(*shotFrame);
    if (cli.get_option("--fps")->count()) {
        const std::optional<double> fps = ReadDecimal(fpsText);
        // The empty case is tested before the value is used. ReadDecimal gives nothing for "nan",
        // which would otherwise slip through, as both comparisons are false for it.
        if (!fps || *fps < kMinFps || *fps > kMaxFps)
            return fail(RangeMessage("--fps", "a number from 1 to 1000", fpsText));
        o.fps = *fps;
    }
    // Rules between options come last, when each value is known to be valid by itself, and the
    // first broken rule decides the message.
    if (!o.headless && (!o.telemetry.empty() || !o.record.empty() || !o.replay.empty())) {
        return fail("--telemetry, --record and --replay need --headless");
    }
    if (o.headless && !o.screenshot.empty()) return fail("--screenshot needs a window; leave out --headless");
    if (o.runs && !o.autoplay) return fail("--runs goes with --autoplay");
    if (!o.record.empty() && !o.replay.empty()) return fail("--record and --replay cannot be used together");
    // A replay given with --seed or --fps is not refused: main replaces both with the values
    // stored in the log.
    if (!o.replay.empty() && (o.autoplay || !o.script.empty())) {
        return fail("--replay plays its recorded inputs alone: leave out --autoplay and --script");
    }
    return out;
}

namespace {

// Builds a new result instead of editing the current one, so a refusal carries default options and
// none of the values read so far.
ParsedLabOptions LabFailure(const std::string& why) {
    ParsedLabOptions out;
    out.exit = true;
    out.exitCode = 2;
    out.message = "trundlo lab: " + why + "\nRun trundlo lab --help for the options.\n";
    return out;
}

bool ParseOrExit(CLI::App& cli, const std::vector<std::string>& args, ParsedLabOptions& out) {
    return ParseEnded(cli, args, "trundlo lab", "trundlo lab --help", out);
}

}  // namespace

// Expects the arguments after the word "lab", which main has removed. Joining and playing have
// separate option sets, so "merge" is looked for first and gets its own parser; as a later
// argument it is not treated as a command.
ParsedLabOptions ParseLabOptions(const std::vector<std::string>& args) {
    ParsedLabOptions out;
    lab::LabOptions& o = out.options;
    if (!args.empty() && args.front() == "merge") {
        CLI::App cli{"Joins the --json files of lab shards into one report", "trundlo lab merge"};
        cli.add_option("files", o.mergeFiles, "The shards' --json files")
            ->required()
            ->check(CLI::ExistingFile);
        cli.add_option("--json", o.json, "Write the joined runs and summary here");
        cli.add_option("--report", o.report, "Write the HTML report here");
        // The returned flag is not needed: `out` already holds either the file list or the message
        // and status, and both cases return it.
        ParseOrExit(cli, std::vector<std::string>(args.begin() + 1, args.end()), out);
        return out;
    }
    CLI::App cli{
        "The balance lab: plays many headless runs per simulated player and tuning, in parallel, "
        "and reports what the tuning does to the game",
        "trundlo lab"};
    cli.footer(
        "Players: perfect (the bot), human (late, sticky and fallible), idle (never brakes); add "
        ":take or :decline for its continue policy, e.g. --player human:decline.\n"
        "trundlo lab merge A.json B.json ... joins shards into one report.");
    std::string runsText, jobsText, seedText, reactionText, holdText, missText, shardText, maxText;
    std::vector<std::string> players;
    // Starts at "take", so players without a suffix take the continue unless --continue says
    // otherwise.
    std::string continuePolicy = "take";
    cli.add_option("--runs", runsText, "Seeds per player and tuning (default 100)");
    cli.add_option("--jobs", jobsText, "Runs played at once, one process each (default: one per core)");
    cli.add_option("--seed", seedText, "The seed every run's own seed is derived from (default 1)");
    cli.add_option("--player", players, "A simulated player, repeatable (default perfect)");
    cli.add_option("--continue", continuePolicy, "Continue policy of players given without one")
        ->check(CLI::IsMember({"take", "decline"}));
    cli.add_option("--reaction", reactionText,
                   "Human: seconds from seeing a wagon to braking (default 0.25)");
    cli.add_option("--min-hold", holdText, "Human: shortest brake, in seconds (default 0.2)");
    cli.add_option("--miss", missText, "Human: percent of dangers not reacted to at all (default 5)");
    cli.add_option("--tuning", o.tuning, "A tuning file (JSON object of tuning values by name)");
    cli.add_option("--vs", o.vs,
                   "A second tuning file, played on the same seeds for a side-by-side comparison");
    cli.add_option("--json", o.json, "Write one JSON line per run and a last summary line here");
    cli.add_option("--report", o.report, "Write a self-contained HTML report with charts here");
    cli.add_option("--shard", shardText, "Play only shard I of N of the seeds (I from 1 to N)");
    cli.add_option("--max-seconds", maxText, "Stop a run after this much play, counted as cut (default 900)");
    if (ParseOrExit(cli, args, out)) return out;

    auto given = [&](const char* name) { return cli.get_option(name)->count() > 0; };
    // Unlike the version in ParseOptions, this writes the target only after the range check, so an
    // option that is not given leaves the default in place.
    auto whole = [&](const char* name, const std::string& text, std::uint64_t min, std::uint64_t max,
                     std::uint64_t& target) {
        if (!given(name)) return true;
        const std::optional<std::uint64_t> v = ReadWhole(text);
        if (v && *v >= min && *v <= max) {
            target = *v;
            return true;
        }
        // Assigning to `out` also resets the options that `o` refers to. The caller has to return
        // at once, as the chain below does.
        out = LabFailure(RangeMessage(
            name, "a whole number from " + std::to_string(min) + " to " + std::to_string(max), text));
        return false;
    };
    auto decimal = [&](const char* name, const std::string& text, double min, double max, double& target) {
        if (!given(name)) return true;
        const std::optional<double> v = ReadDecimal(text);
        if (v && *v >= min && *v <= max) {
            target = *v;
            return true;
        }
        // A stream prints whole bounds without trailing zeros, so the --max-seconds limit reads
        // 86400 where std::to_string would give 86400.000000.
        std::ostringstream range;
        range << "a number from " << min << " to " << max;
        out = LabFailure(RangeMessage(name, range.str(), text));
        return false;
    };
    // Zero means that --jobs was not given; it cannot be typed, because the accepted range starts
    // at 1.
    std::uint64_t jobs = 0;
    app::ReflexTimes reflexes;
    // The option is in percent but the field is a share, so the default is scaled up here and the
    // result scaled back after parsing: --miss 5 is stored as 0.05.
    double missPercent = reflexes.missShare * 100;
    if (!whole("--runs", runsText, 1, kMaxRuns, o.runs) || !whole("--jobs", jobsText, 1, 1024, jobs) ||
        !whole("--seed", seedText, 0, UINT64_MAX, o.seed) ||
        !decimal("--reaction", reactionText, 0, 5, reflexes.reactionSeconds) ||
        !decimal("--min-hold", holdText, 0, 5, reflexes.minHoldSeconds) ||
        !decimal("--miss", missText, 0, 100, missPercent) ||
        !decimal("--max-seconds", maxText, 1, kMaxScriptSeconds * 24, o.maxSeconds))
        return out;
    o.jobs = static_cast<unsigned>(jobs);
    reflexes.missShare = missPercent / 100;
    if (given("--shard")) {
        const auto slash = shardText.find('/');
        // Splits at the first slash, so "2/4" gives shard 2 of 4. In "1/2/3" the second part is
        // "2/3", which ReadWhole refuses, as it does an empty side.
        const auto i = slash == std::string::npos ? std::nullopt : ReadWhole(shardText.substr(0, slash));
        const auto n = slash == std::string::npos ? std::nullopt : ReadWhole(shardText.substr(slash + 1));
        // Both parts are tested for presence before they are compared. The limit of 100000 also
        // keeps the casts to unsigned below from cutting the values.
        if (!i || !n || *n < 1 || *n > 100000 || *i < 1 || *i > *n)
            return LabFailure("--shard must be I/N with 1 <= I <= N <= 100000 (got " + shardText + ")");
        o.shard = static_cast<unsigned>(*i);
        o.shards = static_cast<unsigned>(*n);
    }
    // The default is added only after parsing, so naming any player replaces "perfect" instead of
    // joining it.
    if (players.empty()) players.push_back("perfect");
    for (const std::string& given : players) {
        lab::PlayerChoice p;
        const auto colon = given.find(':');
        // Without a colon, find gives npos and substr takes the whole text as the name. A suffix
        // wins over --continue, so "human:decline" declines under either setting.
        p.name = given.substr(0, colon);
        const std::string policy = colon == std::string::npos ? continuePolicy : given.substr(colon + 1);
        if (p.name != "perfect" && p.name != "human" && p.name != "idle")
            return LabFailure("unknown player '" + p.name + "' (perfect, human or idle)");
        // This catches bad suffixes, including the empty one in "human:"; the value of --continue
        // was already checked by the parser.
        if (policy != "take" && policy != "decline")
            return LabFailure("unknown continue policy '" + policy + "' for " + p.name +
                              " (take or decline)");
        p.takeContinue = policy == "take";
        // Only the human player gets the values of --reaction, --min-hold and --miss. The others
        // keep their default reflexes, so these options have no effect on them.
        if (p.name == "human") p.reflexes = reflexes;
        // Compared after the policy is resolved, so "perfect" and "perfect:take" count as the same
        // player when --continue is "take". The same name with two different policies is allowed.
        for (const lab::PlayerChoice& q : o.players)
            if (q == p) return LabFailure("player " + p.Label() + " is given twice");
        o.players.push_back(p);
    }
    return out;
}

}  // namespace app
