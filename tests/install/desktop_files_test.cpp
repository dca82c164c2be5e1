// The launcher entries and the AppStream metadata pass their ecosystem's validators, and the metadata's
// screenshots are the README's pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "tests/install/command.h"

namespace {

namespace fs = std::filesystem;

// The plain install's entry, and the package's (which names /usr/games/trundlo).
const fs::path kDesktopEntries[] = {fs::path(TRUNDLO_BINARY_DIR) / "dist/trundlo.desktop",
                                    fs::path(TRUNDLO_BINARY_DIR) / "dist/debian/trundlo.desktop"};
const fs::path kMetadata =
    fs::path(TRUNDLO_BINARY_DIR) / "dist" / (std::string(TRUNDLO_APP_ID) + ".metainfo.xml");

TEST(DesktopFilesTest, LauncherEntryValidates) {
    SKIP_WITHOUT_INSTALL_RULES();
    const std::string tool = install_test::FindProgram("desktop-file-validate");
    if (tool.empty()) GTEST_SKIP() << "desktop-file-validate is not installed (Debian: desktop-file-utils)";
    for (const fs::path& entry : kDesktopEntries) {
        const auto r = install_test::Run({tool, entry.string()});
        EXPECT_EQ(r.status, 0) << entry << r.output;
        EXPECT_EQ(r.output, "") << entry << ": hints and warnings count too";
    }
}

TEST(DesktopFilesTest, MetadataValidates) {
    SKIP_WITHOUT_INSTALL_RULES();
    const std::string tool = install_test::FindProgram("appstreamcli");
    if (tool.empty()) GTEST_SKIP() << "appstreamcli is not installed (Debian: appstream)";
    const auto r = install_test::Run({tool, "validate", "--no-net", "--no-color", kMetadata.string()});
    EXPECT_EQ(r.status, 0) << r.output;
    // Warnings fail the validation already; infos are advice it would be a pity to leave.
    EXPECT_EQ(r.output.find("I: "), std::string::npos) << r.output;
}

TEST(DesktopFilesTest, AValidatorRefusesABrokenEntry) {
    SKIP_WITHOUT_INSTALL_RULES();
    // The validators are worth something only if they say no: an entry with no Name, and metadata with
    // no summary.
    platform_test::TempDir dir;
    const std::string desktop = install_test::FindProgram("desktop-file-validate");
    const std::string appstream = install_test::FindProgram("appstreamcli");
    if (desktop.empty() || appstream.empty()) GTEST_SKIP() << "desktop-file-validate or appstreamcli missing";
    std::ofstream(dir.Path() / "broken.desktop") << "[Desktop Entry]\nType=Application\nExec=trundlo\n";
    EXPECT_NE(install_test::Run({desktop, (dir.Path() / "broken.desktop").string()}).status, 0);
    std::ifstream in(kMetadata);
    std::string meta{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    meta = std::regex_replace(meta, std::regex("<summary>[^<]*</summary>"), "");
    const fs::path broken = dir.Path() / (std::string(TRUNDLO_APP_ID) + ".metainfo.xml");
    std::ofstream(broken) << meta;
    EXPECT_NE(install_test::Run({appstream, "validate", "--no-net", broken.string()}).status, 0);
}

TEST(DesktopFilesTest, MetadataCarriesWhatASoftwareCentreShows) {
    SKIP_WITHOUT_INSTALL_RULES();
    std::ifstream in(kMetadata);
    const std::string meta{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const char* control : {"pointing", "keyboard", "gamepad", "touch"}) {
        EXPECT_NE(meta.find(std::string("<control>") + control + "</control>"), std::string::npos) << control;
    }
    EXPECT_NE(meta.find("<content_rating type=\"oars-1.1\">"), std::string::npos);
    // One screenshot, with a caption, per picture of the game in docs/screenshots (the balance lab's report
    // is a developer's page, not something a software centre shows).
    std::set<std::string> pictures, listed;
    for (const auto& e : fs::directory_iterator(fs::path(TRUNDLO_SOURCE_DIR) / "docs/screenshots")) {
        if (e.path().extension() == ".png" && e.path().filename() != "lab-report.png")
            pictures.insert(e.path().filename().string());
    }
    const std::regex shot("<screenshot[^>]*>\\s*<caption>[^<]+</caption>\\s*<image>[^<]*/([^/<]+)</image>");
    for (std::sregex_iterator it(meta.begin(), meta.end(), shot), end; it != end; ++it)
        listed.insert((*it)[1]);
    EXPECT_FALSE(pictures.empty());
    EXPECT_EQ(listed, pictures);
}

}  // namespace
