// The database's writer, on its thread and inline: the frame thread never waits for the thread, the inline
// writer commits a frame's writes together, reads come after the writes before them, a flush waits for the
// disk, and a failed write is counted, reported once through the queue and turns the next flush false.
#include "platform/sqlite_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>

#include "engine/core/log.h"
#include "platform/data_directory.h"
#include "platform/sqlite_event_table.h"
#include "platform/sqlite_prefs_store.h"
#include "temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using platform_test::TempDir;

using Mode = SqliteWriter::Mode;

// Every behaviour below holds in both modes; the thread and the inline batching each have a test of their
// own.
class SqliteWriterTest : public ::testing::TestWithParam<Mode> {
protected:
    TempDir dir;
    engine::DispatchQueue queue;
    std::shared_ptr<SqliteWriter> writer =
        std::make_shared<SqliteWriter>(Database::Open(dir.Path() / kDatabaseFileName), queue, GetParam());

    // Rows of prefs another connection sees in the file.
    std::int64_t PrefsInFile() {
        auto other = Database::Open(dir.Path() / kDatabaseFileName);
        auto count = other->Prepare("SELECT count(*) FROM prefs");
        return count.Step() ? count.Int64(0) : -1;
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, SqliteWriterTest, ::testing::Values(Mode::Thread, Mode::Inline),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             return info.param == Mode::Thread ? "Thread" : "Inline";
                         });

// The two events the ordering tests append, read back in order, and a clean flush after them.
void ExpectTheTwoEventsInOrderAndNothingFailed(SqliteEventTable& events, SqliteWriter& writer) {
    const auto rows = events.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "App Opened");
    EXPECT_EQ(rows[1].values.at("appstartlog"), "1");
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(writer.Status().failedWrites, 0u);
}

class SqliteThreadWriterTest : public SqliteWriterTest {};
INSTANTIATE_TEST_SUITE_P(Thread, SqliteThreadWriterTest, ::testing::Values(Mode::Thread));
class SqliteInlineWriterTest : public SqliteWriterTest {};
INSTANTIATE_TEST_SUITE_P(Inline, SqliteInlineWriterTest, ::testing::Values(Mode::Inline));

TEST_P(SqliteWriterTest, ReadsSeeEveryWriteQueuedBeforeThemInOrder) {
    SqlitePrefsStore prefs(writer);
    SqliteEventTable events(writer, "analytics_events");
    prefs.SetString("k", "first");
    events.Append("App Opened");
    EXPECT_EQ(prefs.GetString("k", ""), "first");
    prefs.SetString("k", "second");
    events.Append("af_appstart", {{"appstartlog", "1"}});
    EXPECT_EQ(prefs.GetString("k", ""), "second");
    ExpectTheTwoEventsInOrderAndNothingFailed(events, *writer);
}

TEST_P(SqliteThreadWriterTest, WritesQueueBehindABusyWriterAndReadsSeeThemInOrder) {
    SqlitePrefsStore prefs(writer);
    SqliteEventTable events(writer, "analytics_events");
    // Hold the writer inside a write, as a slow disk would.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> entered;
    writer->Post("a slow write", [&entered, released](Database&) {
        entered.set_value();
        released.wait();
        return true;
    });
    entered.get_future().wait();

    // None of these may wait for the writer: the test would hang here if one did.
    prefs.SetString("k", "first");
    events.Append("App Opened");
    prefs.SetString("k", "second");
    events.Append("af_appstart", {{"appstartlog", "1"}});

    release.set_value();
    EXPECT_EQ(prefs.GetString("k", ""), "second");
    ExpectTheTwoEventsInOrderAndNothingFailed(events, *writer);
}

TEST_P(SqliteWriterTest, AFlushedValueIsInTheFileForAnyoneWhoOpensIt) {
    SqlitePrefsStore prefs(writer);
    prefs.SetString("record", "1%2%3");
    SqliteEventTable(writer, "social_events").Append("init");
    ASSERT_TRUE(prefs.Flush());
    // A second connection reads only what reached the file.
    auto other = Database::Open(dir.Path() / kDatabaseFileName);
    auto get = other->Prepare("SELECT value FROM prefs WHERE key = 'record'");
    ASSERT_TRUE(get.Step());
    EXPECT_EQ(get.Text(0), "1%2%3");
    auto count = other->Prepare("SELECT count(*) FROM social_events");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.Int64(0), 1);
}

TEST_P(SqliteWriterTest, FailedWritesAreCountedReportedOnceAndFailTheNextFlushOnly) {
    SqlitePrefsStore prefs(writer);
    ASSERT_TRUE(prefs.Flush());
    queue.Clear();
    engine::Log::Capture log;
    prefs.SetString("k", "kept");
    // Writes into a table that is not there fail the way a full disk does: the statement errors.
    for (int i = 0; i < 3; ++i)
        writer->Post("a lost row",
                     [](Database& db) { return db.Prepare("INSERT INTO nowhere VALUES(1)").Run(); });
    EXPECT_FALSE(prefs.Flush());
    const WriteStatus status = writer->Status();
    EXPECT_EQ(status.failedWrites, 3u);
    EXPECT_EQ(status.lastError.rfind("could not write a lost row: ", 0), 0u) << status.lastError;
    EXPECT_NE(status.lastError.find("nowhere"), std::string::npos) << status.lastError;
    EXPECT_TRUE(log.Lines().empty()) << "log lines belong on the frame thread";
    queue.Drain();
    ASSERT_EQ(log.Lines().size(), 1u);  // the same reason three times is one line
    EXPECT_EQ(log.Lines()[0], "storage: " + status.lastError);

    // The good write beside them still committed, and a later clean flush is true again.
    EXPECT_EQ(prefs.GetString("k", ""), "kept");
    prefs.SetString("k", "again");
    EXPECT_TRUE(prefs.Flush());
    EXPECT_EQ(writer->Status().failedWrites, 3u);
}

TEST_P(SqliteWriterTest, AFileThatCannotGrowFailsTheSaveAndKeepsTheLastGoodRecord) {
    // A full disk, in a child process so the file-size limit stays there.
    writer.reset();
    const fs::path file = dir.Path() / kDatabaseFileName;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log::SetStderr(false);
        signal(SIGXFSZ, SIG_IGN);
        SqlitePrefsStore prefs(std::make_shared<SqliteWriter>(Database::Open(file), queue, GetParam()));
        prefs.SetString("record", "good");
        if (!prefs.Flush()) _exit(10);
        std::error_code ec;
        const auto wal = fs::file_size(file.string() + "-wal", ec);
        const rlimit limit{static_cast<rlim_t>(ec ? 0 : wal), RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        prefs.SetString("record", std::string(20000, 'x'));
        _exit(prefs.Flush() ? 11 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: the first save failed, 11: the save past the limit succeeded";
    SqlitePrefsStore reopened(std::make_shared<SqliteWriter>(Database::Open(file), queue, GetParam()));
    EXPECT_EQ(reopened.GetString("record", ""), "good");
}

TEST_P(SqliteInlineWriterTest, AFramesWritesCommitTogetherWhenTheQueueDrains) {
    {
        SqlitePrefsStore prefs(writer);
        ASSERT_TRUE(prefs.Flush());
        queue.Clear();
        // Three writes in one frame: nothing runs inside the calls, one task waits on the queue for all.
        int runs = 0;
        writer->Post("a counted write", [&runs](Database&) { return ++runs > 0; });
        prefs.SetString("a", "1");
        prefs.SetString("b", "2");
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(queue.Pending(), 1u);
        EXPECT_EQ(PrefsInFile(), 0);
        queue.Drain();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(PrefsInFile(), 2) << "committed, so another connection sees them";

        // The next frame's write posts a task of its own; a read before the drain runs it at once, and
        // the task finds nothing left.
        prefs.SetString("c", "3");
        EXPECT_EQ(queue.Pending(), 1u);
        EXPECT_EQ(prefs.GetString("c", ""), "3");
        EXPECT_EQ(PrefsInFile(), 3);
        queue.Drain();
        EXPECT_EQ(PrefsInFile(), 3);

        // The last store lets go of the writer before the drain: what it held is committed all the same.
        prefs.SetString("d", "4");
        writer.reset();
    }
    EXPECT_EQ(PrefsInFile(), 4);
    EXPECT_EQ(queue.Pending(), 1u);
    queue.Drain();  // the gone writer's task does nothing
}

TEST_P(SqliteInlineWriterTest, AWriteThatQueuesAnotherRunsItInTheSameRun) {
    SqlitePrefsStore prefs(writer);
    writer->Post("a write that saves", [&prefs](Database&) {
        prefs.SetString("nested", "yes");  // the writer is mid-run: queued, not run inside this write
        return true;
    });
    EXPECT_TRUE(writer->Flush());
    EXPECT_EQ(prefs.GetString("nested", ""), "yes");
    EXPECT_EQ(PrefsInFile(), 1);
}

}  // namespace
}  // namespace platform
