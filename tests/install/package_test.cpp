// The Debian package made by CPack from this build: it holds the install tree (the program in
// /usr/games, as Debian keeps games, and the licence as its copyright file, with a changelog), depends
// on the shared libraries the program links and on the font packages, and lintian finds no error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/install/command.h"
#include "tests/install/install_tree.h"

namespace {

namespace fs = std::filesystem;

// Builds one Debian package with CPack for the suite and inspects it with the Debian tools rather
// than installing it. The suite set-up looks for the tools, then runs CPack into a temporary
// directory; the static pointers carry the outcome to the tests. SetUp turns that outcome into a
// skip when the build cannot be tried, or a failure when it was tried and went wrong, so test
// bodies can take the package file for granted. Paths and fields are then read back by running
// dpkg-deb.
class PackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Allocated before the first early return, since SetUp reads it once the install rules are
        // known to be there.
        missing_ = new std::string;
        if (!TRUNDLO_INSTALL_RULES) return;
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "file"}) {
            if (install_test::FindProgram(tool).empty())
                *missing_ += std::string(missing_->empty() ? "" : ", ") + tool;
        }
        // build_ and out_ stay null from here, so SetUp has to skip before it reads them.
        if (!missing_->empty()) return;
        out_ = new platform_test::TempDir();
        build_ = new install_test::CommandResult(install_test::Run(
            {TRUNDLO_CPACK, "-G", "DEB", "--config", std::string(TRUNDLO_BINARY_DIR) + "/CPackConfig.cmake",
             "-B", out_->Path().string()}));
    }
    static void TearDownTestSuite() {
        delete build_;
        delete out_;
        delete missing_;
        build_ = nullptr;
        out_ = nullptr;
    }
    void SetUp() override {
        SKIP_WITHOUT_INSTALL_RULES();
        if (!missing_->empty()) GTEST_SKIP() << "cannot build a Debian package here: missing " << *missing_;
        ASSERT_EQ(build_->status, 0) << build_->output;
        ASSERT_TRUE(fs::exists(Deb())) << build_->output;
    }
    static fs::path Deb() {
        // Version 1.2.0 on amd64 gives trundlo_1.2.0_amd64.deb.
        return out_->Path() / (std::string("trundlo_") + TRUNDLO_PROJECT_VERSION + "_" + Arch() + ".deb");
    }
    static std::string Arch() {
        const auto r = install_test::Run({install_test::FindProgram("dpkg"), "--print-architecture"});
        // dpkg ends its answer with a newline, which must not get into the file name.
        return r.output.substr(0, r.output.find('\n'));
    }
    static std::string Field(const char* name) {
        // With one field named, dpkg-deb prints the bare value and a newline, so exact comparisons
        // must include the newline.
        return install_test::Run({install_test::FindProgram("dpkg-deb"), "--field", Deb().string(), name})
            .output;
    }

    static std::string* missing_;
    static platform_test::TempDir* out_;
    static install_test::CommandResult* build_;
};
std::string* PackageTest::missing_ = nullptr;
platform_test::TempDir* PackageTest::out_ = nullptr;
install_test::CommandResult* PackageTest::build_ = nullptr;

// One package built per test (each test is a process of its own): the contents, the launcher entry
// and the control fields are checked on the same one.
TEST_F(PackageTest, HoldsTheInstallTreeAndDependsOnItsLibrariesAndTheFonts) {
    {
        const auto r =
            install_test::Run({install_test::FindProgram("dpkg-deb"), "--contents", Deb().string()});
        ASSERT_EQ(r.status, 0) << r.output;
        std::vector<std::string> files;
        std::istringstream lines(r.output);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty() || line[0] != '-') continue;  // directories and links
            // In -rwxr-xr-x the owner's w is at index 2; searching from 3 covers the group and
            // other bits at 5 and 8.
            EXPECT_EQ(line.substr(0, 10).find('w', 3), std::string::npos) << "writable by others: " << line;
            EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
            // The six characters of ./usr/ are cut off, so ./usr/games/trundlo becomes
            // games/trundlo, relative like the entries of the install list.
            const std::string path = line.substr(line.find("./usr/") + 6);
            files.push_back(path);
        }
        std::sort(files.begin(), files.end());
        std::vector<std::string> expected;
        for (const std::string& f : install_test::InstalledFiles()) {
            if (f == "bin/trundlo") {
                expected.push_back("games/trundlo");
            } else if (f == "share/doc/trundlo/LICENSE") {
                expected.push_back("share/doc/trundlo/copyright");
            } else {
                expected.push_back(f);
            }
        }
        expected.push_back("share/doc/trundlo/changelog.gz");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files, expected);
    }
    {
        // its launcher entry runs the program where the package puts it
        platform_test::TempDir root;
        const auto r = install_test::Run(
            {install_test::FindProgram("dpkg-deb"), "-x", Deb().string(), root.Path().string()});
        ASSERT_EQ(r.status, 0) << r.output;
        std::ifstream in(root.Path() / "usr/share/applications/trundlo.desktop");
        const std::string entry{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The newlines on both sides demand the whole line, so an added argument or a longer path
        // fails.
        EXPECT_NE(entry.find("\nExec=/usr/games/trundlo\n"), std::string::npos) << entry;
        EXPECT_TRUE(fs::exists(root.Path() / "usr/games/trundlo"));
    }
    const std::string depends = Field("Depends");
    // Names are searched as substrings, so version limits do not matter and libbullet matches with
    // whatever version suffix the library package has.
    for (const char* package : {"fonts-dejavu-core", "fonts-nanum", "libsdl2-2.0-0", "libsdl2-mixer-2.0-0",
                                "libepoxy0", "libsqlite3-0", "libbullet", "libstdc++6", "libc6"}) {
        EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;
    }
    EXPECT_EQ(Field("Section"), "games\n");
    EXPECT_EQ(Field("Version"), std::string(TRUNDLO_PROJECT_VERSION) + "\n");
}

TEST_F(PackageTest, LintianFindsNoError) {
    const std::string lintian = install_test::FindProgram("lintian");
    if (lintian.empty()) GTEST_SKIP() << "lintian is not installed";
    // With this option lintian's exit status is non-zero for errors, while warnings alone leave it
    // at 0.
    const auto r = install_test::Run({lintian, "--fail-on", "error", Deb().string()});
    EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
