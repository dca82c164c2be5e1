// The include order of the tree (docs/architecture.md, "Include order"): every quoted #include of every
// library folder is read and checked against the rank of its folder. A folder may include its own files and
// the folders ranked below it, never one ranked at or above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first. Folders of the same rank may not include each other.
const std::map<std::string, int> kRank = {
    {"engine", 0}, {"platform", 1}, {"data", 2},     {"services", 3}, {"player", 4}, {"rails", 5},
    {"run", 6},    {"ui", 7},       {"devpanel", 7}, {"scene", 8},    {"app", 9},
};

// Calls against the order that still wait for their event. Each line is "file -> included header"; the
// list must shrink, never grow: a line fixed is a line removed here.
const std::set<std::string> kKnownViolations = {
    "data/DataControl.cpp -> services/PlatformServices.h",
    "services/SocialControlAds.cpp -> run/StageControl.h",
    "player/PlayerBooster.cpp -> run/StageControl.h",
    "player/PlayerContact.cpp -> rails/rail/EnemyControl.h",
    "player/PlayerContact.cpp -> rails/specials/JuggernautScript.h",
    "player/PlayerContact.cpp -> rails/wagon/WagonControl.h",
    "player/PlayerContact.cpp -> run/StageControl.h",
    "player/PlayerControl.cpp -> rails/wagon/WagonControl.h",
    "player/PlayerControl.cpp -> run/StageControl.h",
    "player/PlayerSkin.cpp -> rails/wagon/WagonControl.h",
    "rails/debris/SkidMarkControl.cpp -> run/StageControl.h",
    "rails/debris/SkidMarkEntity.cpp -> run/StageControl.h",
    "rails/debris/WreckageControl.cpp -> run/StageControl.h",
    "rails/debris/destroyMe.cpp -> run/StageControl.h",
    "rails/rail/EnemyControl.cpp -> run/StageControl.h",
    "rails/rail/RailControl.cpp -> run/StageControl.h",
    "rails/specials/BombControl.cpp -> run/StageControl.h",
    "rails/specials/CoinControl.cpp -> run/StageControl.h",
    "rails/specials/CoinWagonControl.cpp -> run/StageControl.h",
    "rails/specials/JuggernautScript.cpp -> run/StageControl.h",
    "rails/wagon/WagonControl.cpp -> run/StageControl.h",
    "rails/wagon/WagonControlShade.cpp -> run/StageControl.h",
};

std::string TopFolder(const std::string& path) {
    return path.substr(0, path.find('/'));
}

// Whether `file` (a path from the source root) may not include `header`. Headers outside the ranked
// folders (the standard library, outside libraries) are not the order's business.
bool Forbidden(const std::string& file, const std::string& header) {
    const auto from = kRank.find(TopFolder(file));
    const auto to = kRank.find(TopFolder(header));
    if (from == kRank.end() || to == kRank.end() || from->first == to->first) return false;
    return to->second >= from->second;
}

// Every "file -> header" pair the order forbids.
std::set<std::string> Violations() {
    const fs::path root(TRUNDLO_SOURCE_DIR);
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::set<std::string> found;
    for (const auto& [folder, rank] : kRank) {
        (void)rank;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            while (std::getline(in, line)) {
                if (!std::regex_search(line, m, include)) continue;
                const std::string header = m[1];
                if (Forbidden(file, header)) found.insert(file + " -> " + header);
            }
        }
    }
    return found;
}

TEST(IncludeOrderTest, NoFolderIncludesOneRankedAtOrAboveIt) {
    const std::set<std::string> found = Violations();
    std::vector<std::string> added;
    std::set_difference(found.begin(), found.end(), kKnownViolations.begin(), kKnownViolations.end(),
                        std::back_inserter(added));
    for (const std::string& v : added) ADD_FAILURE() << "include against the order: " << v;
    std::vector<std::string> gone;
    std::set_difference(kKnownViolations.begin(), kKnownViolations.end(), found.begin(), found.end(),
                        std::back_inserter(gone));
    for (const std::string& v : gone) ADD_FAILURE() << "fixed, remove it from kKnownViolations: " << v;
}

TEST(IncludeOrderTest, TheRanksForbidUpwardAndSidewaysIncludes) {
    struct Case {
        const char* file;
        const char* header;
        bool forbidden;
    };
    const Case cases[] = {
        {"engine/input/headless_input.cpp", "data/DataControl.h", true},
        {"platform/settings.cpp", "services/SocialControl.h", true},
        {"data/DataControl.cpp", "services/SocialControl.h", true},
        {"rails/rail/RailControl.cpp", "run/StageControl.h", true},
        {"devpanel/DevOptionControl.cpp", "ui/hud/UIControl.h", true},
        {"ui/hud/UIControl.cpp", "devpanel/DevOptionControl.h", true},
        {"scene/world.cpp", "app/session.h", true},
        {"ui/hud/UIControl.cpp", "run/StageControl.h", false},
        {"run/StageControl.cpp", "player/PlayerControl.h", false},
        {"data/DataControl.cpp", "data/UserRecord.h", false},
        {"platform/settings.cpp", "engine/core/log.h", false},
        {"app/session.cpp", "scene/scenes.h", false},
        {"ui/hud/UIControl.cpp", "tests/ui/screens_fixture.h", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Forbidden(c.file, c.header), c.forbidden) << c.file << " -> " << c.header;
}

}  // namespace
