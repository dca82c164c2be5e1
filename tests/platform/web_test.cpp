// Web::Open: only http(s) addresses, the address handed over as one argument, failures logged and survived.
#include "platform/web.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace platform {
namespace {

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

}  // namespace
}  // namespace platform
