// Queued writes that carry their data in place: texts of any length (up to the in-place limit, just past
// it, far past it) reach the database whole and in the order they were queued.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/carried_text.h"
#include "platform/data_directory.h"
#include "platform/event_table.h"
#include "platform/sqlite_event_table.h"
#include "platform/sqlite_game_services_records.h"
#include "platform/sqlite_writer.h"
#include "temp_dir.h"

namespace platform {
namespace {

using platform_test::TempDir;

// Texts at the edges of what is held in place, one with a NUL inside.
std::vector<std::string> EdgeTexts() {
    // The texts must differ from one another, because the write test uses them as ids and expects
    // one record for each. The explicit length 10 keeps the part after the NUL; without it the
    // string would end at "nul".
    return {"",
            "x",
            std::string(CarriedText::kInline, 'a'),
            std::string(CarriedText::kInline + 1, 'b'),
            std::string(300, 'c'),
            std::string("nul\0inside", 10)};
}

TEST(CarriedTextTest, EveryLengthComesBackWholeAndSurvivesCopiesAndMoves) {
    for (const std::string& text : EdgeTexts()) {
        SCOPED_TRACE(text.size());
        // The original is const and is compared again at the end, after its copy has been moved
        // from, to show that neither step disturbed it. The moved-from copy is not read.
        const CarriedText carried(text);
        EXPECT_EQ(carried.view(), text);
        CarriedText copy = carried;
        EXPECT_EQ(copy.view(), text);
        const CarriedText moved = std::move(copy);
        EXPECT_EQ(moved.view(), text);
        EXPECT_EQ(carried.view(), text);
    }
}

// The two stamps are taken at different moments, so their digits may differ. Only the length and
// the fixed separators are compared.
TEST(UtcStampTest, MatchesTheTimestampText) {
    const std::string text = UtcTimestamp();
    const UtcStamp stamp = UtcStampNow();
    ASSERT_EQ(stamp.view().size(), text.size());
    EXPECT_EQ(stamp.view().size(), 24u);  // 2026-12-24T04:06:48.123Z
    // Each pair is an index and the character expected there. With 24 characters the last index is
    // 23, where the Z stands.
    const std::pair<std::size_t, char> marks[] = {{4, '-'},  {7, '-'},  {10, 'T'}, {13, ':'},
                                                  {16, ':'}, {19, '.'}, {23, 'Z'}};
    for (const std::string_view t : {std::string_view(text), stamp.view()}) {
        for (const auto& [at, c] : marks) EXPECT_EQ(t[at], c) << t;
    }
}

class CarriedWritesTest : public ::testing::TestWithParam<SqliteWriter::Mode> {
protected:
    // Declaration order matters: dir exists before the writer opens a database inside it, and
    // destruction runs in reverse, so the fixture gives up the writer before the queue goes and
    // the folder is deleted.
    TempDir dir;
    engine::DispatchQueue queue;
    std::shared_ptr<SqliteWriter> writer =
        std::make_shared<SqliteWriter>(Database::Open(dir.Path() / kDatabaseFileName), queue, GetParam());
};
// Each TEST_P below runs twice, once per mode, and the lambda gives the runs readable names.
INSTANTIATE_TEST_SUITE_P(Modes, CarriedWritesTest,
                         ::testing::Values(SqliteWriter::Mode::Thread, SqliteWriter::Mode::Inline),
                         [](const ::testing::TestParamInfo<SqliteWriter::Mode>& info) {
                             return info.param == SqliteWriter::Mode::Thread ? "Thread" : "Inline";
                         });

TEST_P(CarriedWritesTest, NamesAndIdsOfEveryLengthAreStoredWholeInOrder) {
    SqliteEventTable events(writer, "analytics_events");
    SqliteGameServicesRecords records(writer);
    const std::vector<std::string> texts = EdgeTexts();
    for (const std::string& text : texts) {
        events.Append(text);
        records.SaveProgress(text, 25.0);
        // The score is the text's own length, for example 300 for the longest one, so a score
        // filed under the wrong id shows up as a wrong number.
        records.SaveScore(text, static_cast<std::int64_t>(text.size()));
    }
    // One event with values still goes in with them.
    events.Append("af_appstart", {{"appstartlog", "1"}});

    // Nothing has been flushed yet, so the read itself has to take account of the writes queued
    // above. Six texts and the one event with values make 7 rows, in the order of the Append
    // calls.
    const auto rows = events.Rows();
    ASSERT_EQ(rows.size(), texts.size() + 1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(rows[i].name, texts[i]) << i;
        EXPECT_EQ(rows[i].at.size(), 24u) << i;
    }
    EXPECT_EQ(rows.back().values.at("appstartlog"), "1");

    const auto achievements = records.Achievements();
    ASSERT_EQ(achievements.size(), texts.size());
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        int found = 0;
        // Adds 1 for a match and 0 otherwise, so the order of the achievements does not matter. An
        // id that was cut short would leave found at 0.
        for (const auto& a : achievements) found += a.id == text && a.percent == 25.0;
        EXPECT_EQ(found, 1);
        const auto scores = records.TopScores(text, 5);
        // Up to five scores are asked for, but each id was saved once, so a second row would mean
        // that two ids had run together.
        ASSERT_EQ(scores.size(), 1u);
        EXPECT_EQ(scores[0].score, static_cast<std::int64_t>(text.size()));
    }
    // Flushing comes before the failure count is read, so that the count covers the queued writes.
    EXPECT_TRUE(writer->Flush());
    EXPECT_EQ(writer->Status().failedWrites, 0u);
}

TEST(DatabaseExecTest, RunsLiteralsAndViewsWithoutANulAndReportsTheFailingText) {
    auto db = Database::OpenInMemory();
    std::vector<std::string> reports;
    db->SetErrorSink([&reports](const std::string& line) { reports.push_back(line); });
    EXPECT_TRUE(db->Exec("CREATE TABLE t(x)"));
    // A view into a longer text: only its own characters run.
    const std::string text = "INSERT INTO t VALUES(1); garbage that must not run";
    // The first 24 characters end exactly at the semicolon, and the next one is a space, not a
    // NUL. Code that ignored the view's length would run on into the garbage.
    EXPECT_TRUE(db->Exec(std::string_view(text).substr(0, 24)));
    auto count = db->Prepare("SELECT count(*) FROM t");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.Int64(0), 1);
    EXPECT_TRUE(reports.empty());

    EXPECT_FALSE(db->Exec("NOT SQL AT ALL"));
    // The sink was still empty after the successful statements, so this one report belongs to the
    // failed call.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("in NOT SQL AT ALL"), std::string::npos) << reports[0];
}

}  // namespace
}  // namespace platform
