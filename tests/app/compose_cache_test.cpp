// The folder lent to the X library for its compiled compose table: only where the player has no cache of
// their own and the library would keep one, and never a change to a choice the player made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/compose_cache.h"
#include "tests/platform/temp_dir.h"
#include "tests/support/scoped_env.h"

namespace {

TEST(ComposeCacheTest, LendsAFolderOnlyWhereTheLibraryWouldKeepOneAndThePlayerHasNone) {
    const std::filesystem::path game = "/home/player/.cache/trundlo";
    struct Case {
        const char* what;
        app::ComposeCacheSituation situation;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        {"nothing of the player's", {false, false, false, game}, game / "compose"},
        {"XCOMPOSECACHE set", {true, false, false, game}, {}},
        {"~/.compose-cache exists", {false, true, false, game}, {}},
        {"root", {false, false, true, game}, {}},
        {"no cache folder for the game", {false, false, false, {}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(app::ComposeCacheFolder(c.situation), c.folder) << c.what;
}

TEST(ComposeCacheTest, SetsTheVariableAndMakesTheFolderOrLeavesBothAlone) {
    platform_test::TempDir dir;
    const std::filesystem::path game = dir.Path() / "cache" / "trundlo";
    testsupport::ScopedEnv home("HOME", dir.Path().string());
    {
        // The player's own choice stands, whatever it is.
        testsupport::ScopedEnv chosen("XCOMPOSECACHE", "/somewhere/else");
        EXPECT_TRUE(app::UseComposeCache(game).empty());
        EXPECT_STREQ(std::getenv("XCOMPOSECACHE"), "/somewhere/else");
        EXPECT_FALSE(std::filesystem::exists(game / "compose"));
    }
    testsupport::ScopedEnv unset("XCOMPOSECACHE", nullptr);
    const std::filesystem::path lent = app::UseComposeCache(game);
    if (geteuid() == 0) {
        // The library keeps no cache for root: nothing is made, nothing set.
        EXPECT_TRUE(lent.empty());
        EXPECT_EQ(std::getenv("XCOMPOSECACHE"), nullptr);
        EXPECT_FALSE(std::filesystem::exists(game / "compose"));
    } else {
        EXPECT_EQ(lent, game / "compose");
        EXPECT_TRUE(std::filesystem::is_directory(lent));
        ASSERT_NE(std::getenv("XCOMPOSECACHE"), nullptr);
        EXPECT_EQ(std::filesystem::path(std::getenv("XCOMPOSECACHE")), lent);
    }
}

}  // namespace
