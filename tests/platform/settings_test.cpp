// Settings: compiled-in defaults, a file overriding any subset, errors naming the key, the secret masked.
// The error texts are what the player sees before exit code 2, so they are pinned exactly.
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"

namespace platform {
namespace {

// Checks a sample from each group of fields on a Settings that no file has touched, so a newly
// added setting needs its own line here to be covered.
TEST(SettingsTest, DefaultsCoverEveryIdentifierAndAddress) {
    Settings s;
    EXPECT_EQ(s.adNetwork_Android_rewardedId, "local-test/rewarded-android");
    EXPECT_EQ(s.achievement_skin_collecter_1, "achievement_skin_collecter_1");
    EXPECT_EQ(s.leaderboard_deepest_mine, "leaderboard_deepest_mine");
    EXPECT_TRUE(s.attribution_dev_key.Empty()) << "no key is built in";
    // LocalAds() gathers the separate local_ads_ fields into one value, so these lines check both
    // the defaults and that gathering.
    EXPECT_EQ(s.LocalAds().mode, LocalAdMode::Ready);
    EXPECT_DOUBLE_EQ(s.LocalAds().loadDelaySeconds, 0.5);
    EXPECT_DOUBLE_EQ(s.LocalAds().videoSeconds, 5);
    EXPECT_EQ(s.local_sign_in, SignInBehaviour::Accept);
}

TEST(SettingsTest, FileOverridesOnlyTheKeysItHas) {
    platform_test::TempDir dir;
    const auto file = dir.Path() / "settings.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadSettingsFile reads it.
    std::ofstream(file) << R"({
        // comments are allowed
        "adNetwork_Android_bannerId": "build/banner",
        "attribution_dev_key": "k3y-s3cr3t",
        "local_ads_mode": "flaky",
        "local_ads_load_delay": 2,
        "local_sign_in": "refuse",
        "store_developer_page_android": "https://example.org/dev"
    })";
    SettingsLoad load = LoadSettingsFile(file);
    ASSERT_TRUE(load.Ok()) << load.error;
    const Settings& s = load.settings;
    EXPECT_EQ(s.adNetwork_Android_bannerId, "build/banner");
    // Compared with a fresh Settings rather than a literal, so the default can change without
    // touching this test.
    EXPECT_EQ(s.adNetwork_Android_interstitialId, Settings{}.adNetwork_Android_interstitialId);
    EXPECT_EQ(s.attribution_dev_key.Reveal(), "k3y-s3cr3t");
    EXPECT_EQ(s.local_ads_mode, LocalAdMode::Flaky);
    EXPECT_DOUBLE_EQ(s.LocalAds().loadDelaySeconds, 2);
    EXPECT_EQ(s.local_sign_in, SignInBehaviour::Refuse);
    EXPECT_EQ(s.store_developer_page_android, "https://example.org/dev");

    // The secret is searched for in the whole text, not just on its own line. The other searches
    // include the newline, which pins where each value ends.
    const std::string described = s.Describe();
    EXPECT_EQ(described.find("k3y-s3cr3t"), std::string::npos);
    EXPECT_NE(described.find("attribution_dev_key = (set, hidden)\n"), std::string::npos);
    EXPECT_NE(described.find("local_ads_mode = flaky\n"), std::string::npos);
    EXPECT_NE(described.find("adNetwork_Android_bannerId = build/banner\n"), std::string::npos);
}

TEST(SettingsTest, ErrorsNameTheKeyAndNeverTheSecret) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The case with three keys shows that checking goes on after the first problem: "nope" is
    // unknown, 0 lies below 0.1, and both are joined by "; " behind one "test: ". The address case
    // needs the R"j( delimiter because its text contains a parenthesis followed by a quote, which
    // would end a plain raw string early.
    const Case cases[] = {
        {R"({"adNetwork_Android_AppID": "x"})", "test: unknown key \"adNetwork_Android_AppID\""},
        {R"({"local_ads_load_delay": "fast"})", "test: \"local_ads_load_delay\" must be a number"},
        {R"({"local_ads_load_delay": true})", "test: \"local_ads_load_delay\" must be a number"},
        {R"({"local_ads_flaky_failure_share": 1.5})",
         "test: \"local_ads_flaky_failure_share\" must be between 0 and 1"},
        {R"({"leaderboard_deepest_mine": 12})", "test: \"leaderboard_deepest_mine\" must be a string"},
        {R"({"attribution_dev_key": 12345})", "test: \"attribution_dev_key\" must be a string"},
        {R"({"local_ads_mode": "sometimes"})",
         "test: \"local_ads_mode\" must be one of \"ready\", \"offline\", \"flaky\""},
        {R"({"local_sign_in": false})", "test: \"local_sign_in\" must be one of \"accept\", \"refuse\""},
        {R"j({"social_page_url": "javascript:alert(1)"})j",
         "test: \"social_page_url\" must be an http or https address"},
        {R"({"attribution_dev_key": "abc", "nope": 1, "local_ads_video_seconds": 0})",
         "test: unknown key \"nope\"; \"local_ads_video_seconds\" must be between 0.1 and 600"},
        {R"(["not", "an", "object"])", "test: the settings must be one JSON object of \"key\": value pairs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The second argument names the source and becomes the prefix of each expected message.
        SettingsLoad load = ParseSettings(c.json, "test");
        EXPECT_FALSE(load.Ok());
        EXPECT_EQ(load.error, c.message);
    }
    SettingsLoad broken = ParseSettings(R"({"local_ads_mode": )", "test");
    // rfind with position 0 can match only at the start, so 0 means the error begins with this
    // text. The rest is the parser's own wording and is left open.
    EXPECT_EQ(broken.error.rfind("test: not valid JSON (parse error at line 1", 0), 0u) << broken.error;
    SettingsLoad missing = LoadSettingsFile("/nonexistent/settings.json");
    EXPECT_EQ(missing.error, "cannot read the settings file /nonexistent/settings.json");
}

TEST(SettingsTest, NumbersBeyondRangeNameTheFileLineAndKey) {
    // The parser itself gives up on these (they are valid syntax but no double holds them).
    struct Case {
        const char* json;
        const char* message;
    };
    // A double ends near 1.8e308, so 1e400 overflows. In the second case two line breaks come
    // before the number, hence "test:3". The nested case names the inner key "deep" and reports
    // the overflow rather than the unknown outer key. In an array there is no key to name, so the
    // general message is used. The long integer exceeds 64 bits but fits a double, and then fails
    // as greater than 60.
    const Case cases[] = {
        {R"({"local_ads_load_delay": 1e400})",
         "test:1: \"local_ads_load_delay\": number overflow parsing '1e400'"},
        {"{\n  \"local_ads_mode\": \"ready\",\n  \"local_ads_video_seconds\": -1e999\n}",
         "test:3: \"local_ads_video_seconds\": number overflow parsing '-1e999'"},
        {R"({"unknown": {"deep": 1e400}})", "test:1: \"deep\": number overflow parsing '1e400'"},
        {R"([1e400])", "test: not valid JSON (number overflow parsing '1e400')"},
        // a long integer is read as a double and is then only out of the key's range
        {R"({"local_ads_load_delay": 99999999999999999999999})",
         "test: \"local_ads_load_delay\" must be between 0 and 60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        SettingsLoad load = ParseSettings(c.json, "test");
        EXPECT_EQ(load.error, c.message);
    }
}

}  // namespace
}  // namespace platform
