// Analytics, attribution and social stand-ins: what they write to their event tables, the developer key kept
// out of every row, and the social callbacks coming through the queue.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "platform/local_attribution.h"
#include "platform/local_platform.h"
#include "platform/local_social.h"
#include "platform/sqlite_event_table.h"

namespace platform {
namespace {

// Drives the local analytics, attribution and social services against event tables and reads the
// rows back to see what the calls left behind. Handlers passed to the social service run when the
// test drains the dispatch queue, so checks come in pairs: nothing before Drain, the result after
// it. The last test builds the whole local platform in memory and follows a setting, an event, a
// preference and an advert load through it.
TEST(EventServicesTest, SqliteEventTableKeepsOrderTimesAndValues) {
    auto writer = std::make_shared<SqliteWriter>(Database::OpenInMemory());
    SqliteEventTable table(writer, "analytics_events");
    SqliteEventTable other(writer, "attribution_events");
    table.Append("App Opened");
    // Interleaved with the other table on the same writer, and with a quote mark that has to
    // survive the SQL.
    other.Append("af_appstart", {{"appstartlog", "1"}, {"quote", "it's"}});
    table.Append("Ads_RewardVideo_OnGameover");
    auto rows = table.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "App Opened");
    EXPECT_EQ(rows[1].name, "Ads_RewardVideo_OnGameover");
    EXPECT_TRUE(rows[0].values.empty());
    // Ten characters of date, T, twelve of time with milliseconds and Z make 24.
    EXPECT_EQ(rows[0].at.size(), 24u) << rows[0].at;  // 2024-01-31T10:15:00.123Z
    auto attributed = other.Rows();
    ASSERT_EQ(attributed.size(), 1u);
    EXPECT_EQ(attributed[0].values, (EventValues{{"appstartlog", "1"}, {"quote", "it's"}}));
}

TEST(EventServicesTest, AttributionNeverRecordsOrLogsTheDeveloperKey) {
    engine::Log::Capture log;
    MemoryEventTable table;
    LocalAttribution attribution(table);
    const Secret key("dev-key-123");
    attribution.SetDeveloperKey(key);
    attribution.SetAppId("org.trundlo.game");
    attribution.Initialise(key, "SocialControl");
    attribution.TrackRichEvent("af_appstart", {{"appstartlog", "1"}});
    auto rows = table.Rows();
    // Four calls give two rows: setting the key and the app id writes nothing until Initialise
    // puts both into its row, the key as the word given.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "init");
    EXPECT_EQ(rows[0].values, (EventValues{{"app_id", "org.trundlo.game"},
                                           {"callback_receiver", "SocialControl"},
                                           {"developer_key", "given"}}));
    EXPECT_EQ(rows[1].name, "af_appstart");
    EXPECT_EQ(rows[1].values, (EventValues{{"appstartlog", "1"}}));
    // A substring search also catches the key inside a longer value.
    for (const auto& row : rows)
        for (const auto& [k, v] : row.values) EXPECT_EQ(v.find("dev-key-123"), std::string::npos);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find("dev-key-123"), std::string::npos);
}

TEST(EventServicesTest, SocialInitialisesOnTheQueueAndHasNoLinkByDefault) {
    engine::DispatchQueue queue;
    MemoryEventTable table;
    LocalSocial social(table, queue);
    bool completed = false;
    social.Initialise([&] { completed = true; });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(social.IsInitialised());
    queue.Drain();
    EXPECT_TRUE(completed);
    EXPECT_TRUE(social.IsInitialised());

    // got is empty both before an answer and after an answer without a link, so the counter is
    // what proves the handler ran.
    int answers = 0;
    std::optional<AppLinkResult> got;
    auto fetch = [&] {
        const int before = answers;
        social.FetchDeferredAppLink([&](const std::optional<AppLinkResult>& r) {
            ++answers;
            got = r;
        });
        EXPECT_EQ(answers, before) << "answered inside the call";
        queue.Drain();
    };
    fetch();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(got);
    social.SetDeferredAppLink("https://trundlo.example.com/invite/42");
    fetch();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->url, "https://trundlo.example.com/invite/42");
    // A fetch is recorded whether or not it finds a link; setting the link adds no row.
    EXPECT_EQ(table.Names(),
              (std::vector<std::string>{"initialise", "fetch_deferred_app_link", "fetch_deferred_app_link"}));

    // A completion still queued when the service goes away is dropped.
    auto doomed = std::make_unique<LocalSocial>(table, queue);
    // completed is already true, so this handler would show itself by turning it false.
    doomed->Initialise([&] { completed = false; });
    doomed.reset();
    queue.Drain();
    EXPECT_TRUE(completed);
}

TEST(EventServicesTest, LocalPlatformWiresEveryServiceToOneDatabase) {
    engine::DispatchQueue queue;
    Settings settings;
    settings.local_deferred_app_link = "https://trundlo.example.com/invite/7";
    auto platform = LocalPlatform::InMemory(settings, queue);
    EXPECT_FALSE(platform->writer->IsPersistent());
    platform->analytics->LogEvent("App Opened");
    platform->prefs->SetString("k", "v");
    EXPECT_EQ(platform->prefs->GetString("k", ""), "v");
    EXPECT_EQ(platform->analyticsEvents->Rows().at(0).name, "App Opened");
    EXPECT_FALSE(platform->haptics->IsSupported());
    std::optional<AppLinkResult> link;
    platform->social->FetchDeferredAppLink([&](const std::optional<AppLinkResult>& r) { link = r; });
    queue.Drain();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->url, "https://trundlo.example.com/invite/7");
    // The ad network runs on the frame's unscaled time.
    platform->ads->Rewarded().Load(settings.adNetwork_Android_rewardedId);
    bool loaded = false;
    // The fields are positional: closed, reward, loaded, failed; null leaves an event unhandled.
    platform->ads->Rewarded().SetEvents({nullptr, nullptr, [&] { loaded = true; }, nullptr});
    platform->Update(0.6);
    queue.Drain();
    EXPECT_TRUE(loaded);
}

}  // namespace
}  // namespace platform
