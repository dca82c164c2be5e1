// Web::Open: only http(s) addresses, the address handed over as one argument, failures logged and survived.
// Most tests swap the spawner; the real-spawn ones put a recording opener first on PATH.
#include "platform/web.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "temp_dir.h"

namespace platform {
namespace {

// Checks which addresses are accepted, then follows an accepted one to the program that opens it.
// The fast tests install a lambda that receives the argument list and answers with error text, so
// they see what would run without starting anything. The fixture at the end lets real processes
// start and steers them through PATH, which it saves before the test body and puts back
// afterwards. Failures are read from captured log lines and the false result.
TEST(WebTest, OnlyHttpAddressesWithAHostAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://trundlo.example.com/more-games/android", true},
        {"http://example.org", true},
        {"HTTPS://example.org/a?b=c&d=e#f", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"ftp://example.org", false},
        {"https://", false},
        {"https:///path", false},
        {"--help", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Web::IsOpenable(c.url), c.openable) << c.url;
}

TEST(WebTest, OpenPassesTheAddressAsOneArgumentWithoutAShell) {
    std::vector<std::vector<std::string>> spawned;
    Web::ScopedSpawner spawner([&](const std::vector<std::string>& argv) {
        spawned.push_back(argv);
        // An empty string reports success; any text here would be taken as the reason the start
        // failed, as in the spawn failure test.
        return std::string();
    });
    const std::string url = "https://example.org/page?a=1&b=$(reboot);c='d'|e`f`";
    EXPECT_TRUE(Web::Open(url));
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", url}));

    engine::Log::Capture log;
    EXPECT_FALSE(Web::Open("file:///etc/passwd"));
    EXPECT_EQ(spawned.size(), 1u) << "a refused address starts nothing";
    EXPECT_TRUE(log.Contains("web: refused to open \"file:///etc/passwd\" (only http and https addresses)"));
}

TEST(WebTest, SpawnFailureIsLoggedNotFatal) {
    Web::ScopedSpawner spawner(
        [](const std::vector<std::string>&) { return std::string("No such file or directory"); });
    engine::Log::Capture log;
    EXPECT_FALSE(Web::Open("https://example.org"));
    EXPECT_TRUE(log.Contains("web: cannot open https://example.org (No such file or directory)"));
}

// The real spawner, against a stand-in opener found first on PATH: it records its arguments to a file.
class RealSpawnTest : public ::testing::Test {
protected:
    platform_test::TempDir dir;
    // Read while the fixture is built, before a test body replaces PATH for the whole process. An
    // unset PATH becomes "" because a std::string cannot be built from a null pointer.
    std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }
};

TEST_F(RealSpawnTest, OpenerGetsTheAddressAsItsOnlyArgument) {
    const auto out = dir.Path() / "argv.txt";
    const auto opener = dir.Path() / "xdg-open";
    // The script writes to a .tmp file and renames it, so argv.txt appears only once complete; the
    // loop below tests for existence alone and could otherwise read half a file. "$#" goes first
    // to show that one argument arrived.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \""
                          << out.string() << ".tmp\" \"" << out.string() << "\"\n";
    chmod(opener.c_str(), 0755);
    // The system folders stay behind the temporary one because the script itself needs mv.
    setenv("PATH", (dir.Path().string() + ":/usr/bin:/bin").c_str(), 1);

    // Shell syntax in the address must arrive as plain text.
    const std::string quiet = "https://example.org/a?b=$(id)&c=`id`;d|e'f'";
    ASSERT_TRUE(Web::Open(quiet));
    // The opener runs as its own process, so its file may appear after Open returns. The wait
    // gives up after 200 x 10 ms, about 2 seconds, and the comparison then fails on empty text.
    for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + quiet + "\n");
}

TEST_F(RealSpawnTest, MissingOpenerIsLoggedNotFatal) {
    setenv("PATH", dir.Path().string().c_str(), 1);  // nothing to run here
    engine::Log::Capture log;
    EXPECT_FALSE(Web::Open("https://example.org"));
    ASSERT_EQ(log.Lines().size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that leaves the system's reason text open.
    EXPECT_EQ(log.Lines()[0].rfind("web: cannot open https://example.org (", 0), 0u) << log.Lines()[0];
}

}  // namespace
}  // namespace platform
