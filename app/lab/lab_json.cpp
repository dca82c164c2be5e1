// The lab's one use of the JSON library: run lines, the summary line, reading them back.
#include "app/lab/lab_json.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace lab {
namespace {

using json = nlohmann::ordered_json;

// One line; a name that is not valid UTF-8 (a tuning file's name, say) is written with replacement
// characters rather than stopping the lab.
std::string Line(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

json SpreadJson(const Spread& s) {
    return json{{"p10", s.p10}, {"median", s.median}, {"p90", s.p90}, {"mean", s.mean}};
}

// An absent value becomes null, so the key is still there for whoever reads the line.
json Optional(const std::optional<double>& v) {
    return v ? json(*v) : json(nullptr);
}

// InfoFrom reads these keys back, except the shard, which ReadLabFile takes itself, so a key
// changed here must change there too.
json InfoJson(const LabInfo& info, const std::string& shard) {
    json players = json::array();
    for (const PlayerChoice& p : info.players) {
        json one{{"name", p.name}, {"continue", p.takeContinue ? "take" : "decline"}};
        // Reflexes are written for "human" alone. InfoFrom tests the same name, so any other
        // player comes back with the default reflexes.
        if (p.name == "human") {
            one["reaction"] = p.reflexes.reactionSeconds;
            one["minHold"] = p.reflexes.minHoldSeconds;
            one["miss"] = p.reflexes.missShare;
        }
        players.push_back(one);
    }
    json tunings = json::array();
    // The tuning's text is parsed first so that its values nest as JSON instead of being stored as
    // one quoted string.
    for (const TuningChoice& t : info.tunings)
        tunings.push_back({{"name", t.name}, {"values", json::parse(tuning::TuningText(t.values))}});
    return json{{"seed", info.seed},
                {"runs", info.runs},
                {"shard", shard},
                {"maxSeconds", info.maxSeconds},
                {"players", players},
                {"tunings", tunings},
                {"skinPrices", info.skinPrices}};
}

// A missing key or a wrong type throws out of here, and ReadLabFile turns that into its error
// message. No half-filled info gets out.
LabInfo InfoFrom(const json& j) {
    LabInfo info;
    info.seed = j.at("seed").get<std::uint64_t>();
    info.runs = j.at("runs").get<std::uint64_t>();
    info.maxSeconds = j.at("maxSeconds").get<double>();
    for (const json& p : j.at("players")) {
        PlayerChoice choice;
        choice.name = p.at("name").get<std::string>();
        // Only the exact word "take" means yes; any other string reads as declining.
        choice.takeContinue = p.at("continue").get<std::string>() == "take";
        if (choice.name == "human") {
            choice.reflexes.reactionSeconds = p.at("reaction").get<double>();
            choice.reflexes.minHoldSeconds = p.at("minHold").get<double>();
            choice.reflexes.missShare = p.at("miss").get<double>();
        }
        info.players.push_back(choice);
    }
    for (const json& t : j.at("tunings")) {
        // The nested values go back to text so that the tuning reader applies its own checks to
        // them. If it refuses them, the error is passed on as an exception carrying the tuning's
        // name.
        const tuning::TuningFileRead read = tuning::ReadTuningText(t.at("values").dump());
        if (!read.values)
            throw std::runtime_error("tuning " + t.at("name").get<std::string>() + ": " + read.error);
        info.tunings.push_back({t.at("name").get<std::string>(), *read.values});
    }
    info.skinPrices = j.at("skinPrices").get<std::vector<int>>();
    return info;
}

}  // namespace

// Works by a round trip: Line writes the text with bad bytes replaced, and parsing undoes the
// quoting and escapes. Valid text comes back unchanged, so applying this twice gives the same as
// once.
std::string ValidText(const std::string& text) {
    return json::parse(Line(json(text))).get<std::string>();
}

// ParseRunLine needs every key written here. The line carries a run both from a worker to Main and
// from a JSON file to a merge. Keys keep this order, so a run line starts with "run" and cannot be
// mistaken for the summary.
std::string RunLine(const RunResult& r) {
    const json line{{"run", r.run},
                    {"player", r.player},
                    {"continue", r.takeContinue ? "take" : "decline"},
                    {"tuning", r.tuning},
                    {"seed", r.seed},
                    {"distance", r.distance},
                    {"seconds", r.seconds},
                    {"coins", r.coins},
                    {"boosts", r.boosts},
                    {"continues", r.continues},
                    {"death", r.death},
                    {"level", r.level}};
    return Line(line);
}

// Every key RunLine writes is required, and extra ones are ignored. A number that is not finite is
// written as null by the library, so such a line is refused here.
std::optional<RunResult> ParseRunLine(const std::string& text, std::string& error) {
    try {
        const json j = json::parse(text);
        RunResult r;
        r.run = j.at("run").get<std::uint64_t>();
        r.player = j.at("player").get<std::string>();
        r.takeContinue = j.at("continue").get<std::string>() == "take";
        r.tuning = j.at("tuning").get<std::string>();
        r.seed = j.at("seed").get<std::uint64_t>();
        r.distance = j.at("distance").get<int>();
        r.seconds = j.at("seconds").get<double>();
        r.coins = j.at("coins").get<int>();
        r.boosts = j.at("boosts").get<int>();
        r.continues = j.at("continues").get<int>();
        r.death = j.at("death").get<std::string>();
        r.level = j.at("level").get<int>();
        return r;
    } catch (const json::exception& e) {
        // This one type covers broken JSON, a missing key and a wrong type alike. The error is set
        // only on this path.
        error = std::string("not a lab run line (") + e.what() + ")";
        return std::nullopt;
    }
}

// Of all this, only the "lab" object is read back by ReadLabFile. A merge works out the groups and
// differences afresh from the run lines.
std::string SummaryLine(const LabSummary& s, const std::string& shard) {
    json groups = json::array();
    for (const GroupSummary& g : s.groups) {
        json skins = json::array();
        for (const SkinMark& m : g.skins)
            skins.push_back({{"price", m.price},
                             {"cumulative", m.cumulative},
                             {"runs", m.runs ? json(*m.runs) : json(nullptr)}});
        groups.push_back({{"player", g.player},
                          {"tuning", g.tuning},
                          {"runs", g.runs},
                          {"distance", SpreadJson(g.distance)},
                          {"histogram", g.histogram},
                          {"seconds", SpreadJson(g.seconds)},
                          {"boostsPerMinute", g.boostsPerMinute},
                          {"coins", SpreadJson(g.coins)},
                          {"continuesPerRun", g.continuesPerRun},
                          {"deaths",
                           {{"wagon", g.wagonDeaths},
                            {"juggernaut", g.juggernautDeaths},
                            {"other", g.otherDeaths},
                            {"cut", g.cutRuns}}},
                          {"level", SpreadJson(g.level)},
                          {"maxLevel", g.maxLevel},
                          {"skins", skins}});
    }
    json differences = json::array();
    for (const PairedDifference& d : s.differences)
        differences.push_back({{"player", d.player},
                               {"measure", d.measure},
                               {"pairs", d.pairs},
                               {"mean", d.mean},
                               {"low", Optional(d.low)},
                               {"high", Optional(d.high)}});
    // "summary" must stay the outermost key: with no spaces in the output, the line then begins
    // with exactly the characters ReadLabFile looks for.
    const json line{{"summary",
                     {{"lab", InfoJson(s.info, shard)},
                      {"runsPlayed", s.runsPlayed},
                      {"binWidth", s.binWidth},
                      {"groups", groups},
                      {"differences", differences}}}};
    return Line(line);
}

// The first bad line ends the reading with nothing returned, so a caller never gets part of a
// file's runs. A file with a summary and no runs is accepted.
std::optional<LabFile> ReadLabFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    LabFile file;
    bool summary = false;
    std::string line;
    // Blank lines are skipped but still counted, so the number in a message is the line's real
    // place in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. A name inside a run line that happens to contain the same text does not
        // count.
        if (line.rfind("{\"summary\"", 0) == 0) {
            try {
                const json j = json::parse(line).at("summary").at("lab");
                file.info = InfoFrom(j);
                file.shard = j.at("shard").get<std::string>();
                summary = true;
            } catch (const std::exception& e) {
                // The catch is wider than ParseRunLine's because InfoFrom also throws a plain
                // runtime_error for a refused tuning.
                error = where + "not a lab summary (" + e.what() + ")";
                return std::nullopt;
            }
            continue;
        }
        std::string why;
        std::optional<RunResult> run = ParseRunLine(line, why);
        if (!run) {
            error = where + why;
            return std::nullopt;
        }
        file.runs.push_back(std::move(*run));
    }
    // The summary is written after all the runs, so a file without one may be incomplete, and
    // there would be no lab info to compare in a merge.
    if (!summary) {
        error = path + ": has no summary line (a lab cut short?)";
        return std::nullopt;
    }
    return file;
}

}  // namespace lab
