// The include order of the tree (docs/architecture.md, "Include order"): every quoted #include of every
// library folder is read and checked against the rank of its folder. A folder may include its own files and
// the folders ranked below it, never one ranked at or above it.
#include <gtest/gtest.h>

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

// Every "file -> header" pair below `folder` (a path from the source root) that `forbidden` rejects.
template <class Rule>
std::set<std::string> IncludesBelow(const std::string& folder, Rule forbidden) {
    const fs::path root(TRUNDLO_SOURCE_DIR);
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::set<std::string> found;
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
            if (forbidden(file, header)) found.insert(file + " -> " + header);
        }
    }
    return found;
}

// Every "file -> header" pair the order forbids.
std::set<std::string> Violations() {
    std::set<std::string> found;
    for (const auto& [folder, rank] : kRank) {
        (void)rank;
        found.merge(IncludesBelow(folder, Forbidden));
    }
    return found;
}

TEST(IncludeOrderTest, NoFolderIncludesOneRankedAtOrAboveIt) {
    for (const std::string& v : Violations()) ADD_FAILURE() << "include against the order: " << v;
}

// Inside the engine the input state sits below the UI toolkit: the toolkit reads it, never the reverse (the
// scripted input that presses named UI elements belongs to the toolkit).
TEST(IncludeOrderTest, EngineInputIncludesNothingOfTheUiToolkit) {
    const auto intoUi = [](const std::string&, const std::string& header) {
        return header.rfind("engine/ui/", 0) == 0;
    };
    for (const std::string& v : IncludesBelow("engine/input", intoUi))
        ADD_FAILURE() << "engine input -> ui: " << v;
}

TEST(IncludeOrderTest, TheRanksForbidUpwardAndSidewaysIncludes) {
    struct Case {
        const char* file;
        const char* header;
        bool forbidden;
    };
    const Case cases[] = {
        {"engine/ui/headless_input.cpp", "data/DataControl.h", true},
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
