// `cmake --install` of this build into a fresh prefix: exactly the listed files, the launcher entry
// naming the installed program and icon, and the metadata naming the launcher entry.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "tests/install/command.h"
#include "tests/install/install_tree.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened comes back as an empty string, so it shows up as a failed match in
// the caller.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One install serves every test here: the static prefix and result are filled before the first
// test and deleted after the last. Tests must only read the tree, as a file left in it could turn
// up in the exact listing.
class InstallTreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = new platform_test::TempDir();
        // The outcome is only stored here and judged in SetUp, after the skip, so a build without
        // install rules skips instead of failing.
        result_ = new install_test::CommandResult(install_test::Run(
            {TRUNDLO_CMAKE, "--install", TRUNDLO_BINARY_DIR, "--prefix", prefix_->Path().string()}));
    }
    static void TearDownTestSuite() {
        delete result_;
        delete prefix_;
    }
    void SetUp() override {
        SKIP_WITHOUT_INSTALL_RULES();
        // A fatal failure here keeps the test body from running, so a failed install is reported
        // with its own output rather than as missing files.
        ASSERT_EQ(result_->status, 0) << result_->output;
    }
    static const fs::path& Prefix() { return prefix_->Path(); }

    static platform_test::TempDir* prefix_;
    static install_test::CommandResult* result_;
};
platform_test::TempDir* InstallTreeTest::prefix_ = nullptr;
install_test::CommandResult* InstallTreeTest::result_ = nullptr;

TEST_F(InstallTreeTest, HoldsExactlyTheListedFiles) {
    EXPECT_EQ(install_test::FilesBelow(Prefix()), install_test::InstalledFiles());
    const auto perms = fs::status(Prefix() / "bin/trundlo").permissions();
    EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none);
    EXPECT_EQ(
        fs::status(Prefix() / "share/applications/trundlo.desktop").permissions() & fs::perms::owner_exec,
        fs::perms::none);
}

TEST_F(InstallTreeTest, TheInstalledProgramRuns) {
    const auto r = install_test::Run({(Prefix() / "bin/trundlo").string(), "--version"});
    EXPECT_EQ(r.status, 0) << r.output;
    // The output holds stdout and stderr together, so a stray line on either fails this.
    EXPECT_EQ(r.output, std::string("trundlo ") + TRUNDLO_PROJECT_VERSION + "\n");
}

TEST_F(InstallTreeTest, LauncherEntryAndMetadataPointAtWhatIsInstalled) {
    const std::string desktop = Slurp(Prefix() / "share/applications/trundlo.desktop");
    std::smatch m;
    // The leading newline ties the key to the start of a line, so TryExec= cannot match. The
    // capture stops at the first space: "Exec=foo --bar" gives foo.
    ASSERT_TRUE(std::regex_search(desktop, m, std::regex("\nExec=([^ \n]+)")));
    // Copied out because the Icon search below overwrites m.
    const std::string program = m[1];
    EXPECT_TRUE(fs::exists(Prefix() / "bin" / program)) << program;
    ASSERT_TRUE(std::regex_search(desktop, m, std::regex("\nIcon=([^\n]+)")));
    const std::string icon = m[1];
    for (int size : install_test::kIconSizes) {
        const std::string s = std::to_string(size);
        EXPECT_TRUE(fs::exists(Prefix() / "share/icons/hicolor" / (s + "x" + s) / "apps" / (icon + ".png")));
    }
    EXPECT_TRUE(fs::exists(Prefix() / "share/icons/hicolor/scalable/apps" / (icon + ".svg")));

    const std::string meta =
        Slurp(Prefix() / "share/metainfo" / (std::string(TRUNDLO_APP_ID) + ".metainfo.xml"));
    EXPECT_NE(meta.find(std::string("<id>") + TRUNDLO_APP_ID + "</id>"), std::string::npos);
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">trundlo.desktop</launchable>"), std::string::npos);
    // The tag is left open, since more attributes may follow the version.
    EXPECT_NE(meta.find(std::string("<release version=\"") + TRUNDLO_PROJECT_VERSION + "\""),
              std::string::npos);
    EXPECT_NE(meta.find("<binary>" + program + "</binary>"), std::string::npos);
    EXPECT_NE(meta.find("<icon type=\"stock\">" + icon + "</icon>"), std::string::npos);
}

}  // namespace
