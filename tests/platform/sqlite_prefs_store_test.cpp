// The SQLite preferences store: values survive a reopen and a killed writer; damaged or unusable files never
// stop the game and are never overwritten.
#include "platform/sqlite_prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "platform/data_directory.h"
#include "platform/local_platform.h"
#include "platform/memory_prefs_store.h"
#include "temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using platform_test::TempDir;

// A store over its own writer, as the game builds it.
SqlitePrefsStore Store(std::shared_ptr<Database> db) {
    // The store shares ownership of the writer, and nothing here keeps another reference. When a
    // store made by this helper goes out of scope, its writer goes too, which the tests below rely
    // on before they reopen the file.
    return SqlitePrefsStore(std::make_shared<SqliteWriter>(std::move(db)));
}

std::string ReadFile(const fs::path& file) {
    // Binary mode keeps the bytes exact for comparison. A file that cannot be opened yields an
    // empty string, so comparing with known contents also catches a missing file.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class PrefsStoreTest : public ::testing::Test {
protected:
    // Must stay declared before file, which is built from it: members are initialised in
    // declaration order. Each test gets a new fixture and so an empty folder.
    TempDir dir;
    fs::path file = dir.Path() / kDatabaseFileName;
};

TEST_F(PrefsStoreTest, ValuesSurviveReopenAndAreStoredLiterally) {
    // Keys and values that would break a statement built from text.
    const std::string record = "0%0%0,0,0,0,0,0,0,0,0,0%0%0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0%1%1%0";
    // Used as both key and value, so quotes and semicolons are tried in both places.
    const std::string quoted = "it's \"quoted\"; DROP TABLE prefs; --";
    {
        auto prefs = Store(Database::Open(file));
        EXPECT_EQ(prefs.GetString("65Y5M-6XI2X-F2Q2R", ""), "");
        EXPECT_EQ(prefs.GetString("missing", "fallback"), "fallback");
        prefs.SetString("65Y5M-6XI2X-F2Q2R", "first");
        prefs.SetString("65Y5M-6XI2X-F2Q2R", record);  // replaces
        prefs.SetString(quoted, quoted);
        prefs.SetString("empty", "");
    }
    auto reopened = Store(Database::Open(file));
    EXPECT_EQ(reopened.GetString("65Y5M-6XI2X-F2Q2R", ""), record);
    EXPECT_EQ(reopened.GetString(quoted, ""), quoted);
    // A stored empty string is a value, not a missing key, so the fallback must not appear.
    EXPECT_EQ(reopened.GetString("empty", "fallback"), "");
}

// Saves queued faster than the writer takes them (more than its kept texts, so some carry their own copy)
// each write their own text, and the last one queued for a key is the one kept.
TEST_F(PrefsStoreTest, QueuedWritesEachKeepTheirOwnText) {
    // Gives 20 to 109 letters and then the round number. For key 7, round 0 has 20 + 259 % 90 = 99
    // letters and round 1 has 20 + 270 % 90 = 20, so a long text is followed by a much shorter
    // one.
    auto text = [](int key, int round) {
        // Lengths vary both ways between writes, so a reused text is refilled, never left with a tail.
        return std::string(static_cast<std::size_t>(20 + (key * 37 + round * 11) % 90), 'a' + key % 26) +
               std::to_string(round);
    };
    // 24 keys over 5 rounds, plus one "same" write per round, queue 125 writes before the flush.
    constexpr int kKeys = 24, kRounds = 5;
    {
        auto prefs = Store(Database::Open(file));
        for (int round = 0; round < kRounds; ++round) {
            for (int key = 0; key < kKeys; ++key)
                prefs.SetString("key" + std::to_string(key), text(key, round));
            prefs.SetString("same", text(99, round));
        }
        // The flush vouches for every write so far. The values are then read through this store,
        // and some again through a new connection, to tell queueing faults from storage faults.
        EXPECT_TRUE(prefs.Flush());
        for (int key = 0; key < kKeys; ++key)
            EXPECT_EQ(prefs.GetString("key" + std::to_string(key), ""), text(key, kRounds - 1)) << key;
    }
    auto reopened = Store(Database::Open(file));
    EXPECT_EQ(reopened.GetString("same", ""), text(99, kRounds - 1));
    EXPECT_EQ(reopened.GetString("key7", ""), text(7, kRounds - 1));
}

TEST_F(PrefsStoreTest, MemoryStoreHasTheSameContract) {
    MemoryPrefsStore prefs;
    EXPECT_EQ(prefs.GetString("k", "fb"), "fb");
    prefs.SetString("k", "a");
    prefs.SetString("k", "b");
    EXPECT_EQ(prefs.GetString("k", "fb"), "b");
    // Two writes to one key leave one entry, so the second replaced the first.
    EXPECT_EQ(prefs.Size(), 1u);
}

TEST_F(PrefsStoreTest, KilledWriterLeavesTheLastCommittedValueReadable) {
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    // Forked before this test opens a database, because an SQLite connection must not be carried
    // across a fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(acks[0]);
        engine::Log::SetStderr(false);
        auto prefs = Store(Database::Open(file));
        // The loop has no end of its own: the child leaves by the parent's kill or by the _exit
        // below, so it never runs on into the parent's checks.
        for (std::int64_t i = 1;; ++i) {
            prefs.SetString("counter", std::to_string(i));
            // Acknowledged only once the writer has committed it (not waiting for the disk: a killed
            // process keeps what the system was handed).
            prefs.GetString("counter", "");
            // _exit skips destructors, so the child does not delete the temporary folder the
            // parent still needs. Eight bytes are written to a pipe in one piece, so the parent
            // does not read half a number.
            if (write(acks[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // The parent must drop its own copy of the write end, or its last read loop would wait forever
    // instead of seeing the end of the pipe.
    close(acks[1]);
    std::int64_t last = 0;
    std::int64_t value = 0;
    while (last < 40 && read(acks[0], &value, sizeof value) == sizeof value) last = value;
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Once the child is reaped, no further acknowledgement can arrive. The loop below then empties
    // the pipe, leaving last at the final number acknowledged.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    while (read(acks[0], &value, sizeof value) == sizeof value) last = value;
    close(acks[0]);
    ASSERT_GE(last, 40);

    // Capturing starts before the reopen, because recovering from a killed writer must pass
    // without a log line.
    engine::Log::Capture log;
    auto db = Database::Open(file);
    EXPECT_TRUE(db->IsPersistent());
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    auto prefs = Store(db);
    // With a last acknowledgement of 57, the file may hold 57 or 58. A lost key would read as 0
    // and fail, since last is at least 40.
    std::int64_t stored = std::stoll(prefs.GetString("counter", "0"));
    // The kill may land between the commit and its acknowledgement, never before the commit.
    EXPECT_TRUE(stored == last || stored == last + 1) << stored << " after ack " << last;
}

TEST_F(PrefsStoreTest, DamagedFileIsSetAsideAndAFreshOneStarted) {
    const std::string garbage(4096, 'x');
    std::ofstream(file, std::ios::binary) << garbage;
    engine::Log::Capture log;
    auto db = Database::Open(file);
    // Asserted rather than expected, because the next line indexes the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("is damaged"), std::string::npos) << log.Lines()[0];
    EXPECT_TRUE(db->IsPersistent());
    ASSERT_FALSE(db->SetAside().empty());
    // The damaged file stays in the same folder under a new name, where the player can still find
    // it.
    EXPECT_EQ(db->SetAside().parent_path(), dir.Path());
    EXPECT_EQ(db->SetAside().filename().string().rfind("trundlo.db.corrupt-", 0), 0u);
    EXPECT_EQ(ReadFile(db->SetAside()), garbage);  // not lost

    auto prefs = Store(db);
    prefs.SetString("k", "v");
    ASSERT_TRUE(prefs.Flush());
    // The first connection is still open here, so this one sees the value because the flush put it
    // in the file.
    auto reopened = Store(Database::Open(file));
    EXPECT_EQ(reopened.GetString("k", ""), "v");
}

TEST_F(PrefsStoreTest, DamagedPagesBehindASoundHeaderAreCaught) {
    {
        auto prefs = Store(Database::Open(file));
        // 200 values of 200 bytes make about 40 KB, enough to fill the pages overwritten below.
        for (int i = 0; i < 200; ++i)
            prefs.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
    // Fold the log into the file, then scribble over the second page (the table's pages).
    { Database::Open(file)->Exec("PRAGMA wal_checkpoint(TRUNCATE)"); }
    std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Overwrites bytes 4096 to 12287. The first 4096 bytes, with the SQLite header, stay intact,
    // so the damage cannot be noticed from the header alone.
    for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    engine::Log::Capture log;
    auto db = Database::Open(file);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(db->SetAside().empty()) << log.Lines()[0];
    EXPECT_EQ(ReadFile(db->SetAside()), bytes);
    // Rows from the damaged file are not salvaged, so even a key saved earlier gives the fallback.
    EXPECT_EQ(Store(db).GetString("key1", "fresh"), "fresh");
}

TEST_F(PrefsStoreTest, ADamagedIndexIsCaughtByTheFullCheck) {
    // The index is redefined over another column: its entries no longer match the rows. A quick check
    // passes such a file; every later save through that index would go wrong.
    {
        auto db = Database::Open(file);
        // The index was built over a and holds 1 and 2, but its altered definition says b, whose
        // values are 10 and 20. writable_schema is what lets the UPDATE change sqlite_master.
        ASSERT_TRUE(
            db->Exec("CREATE TABLE t(a, b); CREATE INDEX i ON t(a); INSERT INTO t VALUES(1, 10), (2, 20);"
                     "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = 'CREATE INDEX i ON t(b)' "
                     "WHERE name = 'i'"));
    }
    engine::Log::Capture log;
    auto db = Database::Open(file);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("missing from index i"), std::string::npos) << log.Lines()[0];
    EXPECT_FALSE(db->SetAside().empty());
    EXPECT_TRUE(db->IsPersistent());
}

TEST_F(PrefsStoreTest, OurTablesInAnotherShapeAreSetAsideLikeDamage) {
    // The second case has both column names right and is still refused, so a check of names alone
    // would not be enough.
    struct Case {
        const char* schema;
        const char* said;
    } cases[] = {
        {"CREATE TABLE prefs(k TEXT, v TEXT)", "table prefs has no column key"},
        {"CREATE TABLE prefs(key TEXT, value TEXT)", "table prefs has no primary key key"},
        {"CREATE TABLE scores(leaderboard TEXT, score INTEGER)", "table scores has no column reported_at"},
        {"CREATE TABLE analytics_events(id INTEGER PRIMARY KEY, event TEXT)",
         "table analytics_events has no column at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        // The previous round's connections ended with its scope, so the file is no longer open
        // when it is removed.
        fs::remove(file);
        // The schema goes in through Database::Open, on a file of its own. Its shape is judged
        // when OpenGameDatabase opens the folder.
        ASSERT_TRUE(Database::Open(file)->Exec(c.schema));
        engine::Log::Capture log;
        auto db = OpenGameDatabase(dir.Path());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(c.said), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("started a fresh one"), std::string::npos) << log.Lines()[0];
        ASSERT_FALSE(db->SetAside().empty());
        EXPECT_TRUE(fs::exists(db->SetAside()));
        // The fresh file takes saves again.
        auto prefs = Store(db);
        prefs.SetString("k", "v");
        EXPECT_TRUE(prefs.Flush());
        EXPECT_EQ(prefs.GetString("k", ""), "v");
    }
    // Our own shape, and tables we do not know, open as they are.
    fs::remove(file);
    { Store(OpenGameDatabase(dir.Path())).SetString("k", "v"); }
    // An extra table beside the game's own must not count as a wrong shape.
    ASSERT_TRUE(Database::Open(file)->Exec("CREATE TABLE notes(anything)"));
    engine::Log::Capture log;
    EXPECT_TRUE(OpenGameDatabase(dir.Path())->SetAside().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsStoreTest, DamagedRecordsAreKeptWithTheirTimeInOrder) {
    {
        auto prefs = Store(OpenGameDatabase(dir.Path()));
        // Both calls use the same key and both texts must remain: unlike SetString, KeepDamaged
        // adds a row instead of replacing one.
        prefs.KeepDamaged("65Y5M-6XI2X-F2Q2R", "12%x%broken");
        prefs.KeepDamaged("65Y5M-6XI2X-F2Q2R", "it's; DROP TABLE prefs; --");
    }
    const auto rows = Store(OpenGameDatabase(dir.Path())).Damaged();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key, "65Y5M-6XI2X-F2Q2R");
    EXPECT_EQ(rows[0].value, "12%x%broken");
    EXPECT_EQ(rows[1].value, "it's; DROP TABLE prefs; --");
    // Only the length is checked: 10 characters of date, a T, 12 of time with milliseconds and a Z
    // make 24.
    EXPECT_EQ(rows[0].at.size(), 24u) << rows[0].at;  // 2024-01-31T10:15:00.123Z
}

TEST_F(PrefsStoreTest, OneGameAtATimeOnADataFolder) {
    Settings settings;
    engine::DispatchQueue queue;
    std::string error;
    auto first = LocalPlatform::Open(settings, dir.Path(), error, queue);
    ASSERT_TRUE(first) << error;
    EXPECT_TRUE(first->lock);
    // Refused while first is alive, even though both opens come from the same process.
    EXPECT_FALSE(LocalPlatform::Open(settings, dir.Path(), error, queue));
    EXPECT_EQ(error, "the game is already running with the data folder " + dir.Path().string());
    // Another folder is another game.
    std::string other;
    // Uses its own error string, so the refusal text above cannot be mistaken for a failure here.
    // The folder lies inside the locked one but has a lock of its own.
    EXPECT_TRUE(LocalPlatform::Open(settings, dir.Path() / "elsewhere", other, queue)) << other;
    // Destroying the platform releases the folder, so the same path can be opened again below.
    first.reset();
    error.clear();
    EXPECT_TRUE(LocalPlatform::Open(settings, dir.Path(), error, queue)) << error;
}

TEST_F(PrefsStoreTest, UnusableLocationFallsBackToMemoryAndTouchesNothing) {
    // A folder where the database file should be: it cannot be opened, and must be left as it is.
    fs::create_directory(file);
    // A marker inside the folder, read back later to show that nothing was cleared away to make
    // room for a database.
    std::ofstream(file / "keep") << "mine";
    engine::Log::Capture log;
    auto db = Database::Open(file);
    EXPECT_FALSE(db->IsPersistent());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("in memory only"), std::string::npos) << log.Lines()[0];
    EXPECT_EQ(ReadFile(file / "keep"), "mine");
    auto prefs = Store(db);
    // Saves still work for the length of the session, although nothing reaches the disk.
    prefs.SetString("k", "v");
    EXPECT_EQ(prefs.GetString("k", ""), "v");
}

TEST_F(PrefsStoreTest, ReadOnlyFileIsUsedInMemoryAndLeftAsItIs) {
    { Store(Database::Open(file)).SetString("k", "saved"); }
    { Database::Open(file)->Exec("PRAGMA wal_checkpoint(TRUNCATE)"); }
    fs::permissions(file, fs::perms::owner_read);
    // A privileged user can write despite the mode bits, so the read-only case cannot be set up
    // and the test is skipped.
    if (access(file.c_str(), W_OK) == 0) GTEST_SKIP() << "running with permission to write anything";
    // Taken after the checkpoint above, so the saved row is in the main file and not waiting in
    // the log.
    const std::string before = ReadFile(file);
    engine::Log::Capture log;
    auto db = Database::Open(file);
    EXPECT_FALSE(db->IsPersistent());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("read-only"), std::string::npos) << log.Lines()[0];
    // The temporary store is gone at the end of this statement, and its writer with it, so the
    // write has been dealt with before the file is compared.
    Store(db).SetString("k", "changed");
    EXPECT_EQ(ReadFile(file), before);
}

TEST_F(PrefsStoreTest, DataFolderIsCreatedAndCanBeOverridden) {
    // Neither level exists yet, so opening has to create the parent as well.
    const fs::path nested = dir.Path() / "a" / "b";
    auto db = OpenGameDatabase(nested);
    EXPECT_TRUE(db->IsPersistent());
    EXPECT_EQ(db->File(), nested / "trundlo.db");
    EXPECT_TRUE(fs::exists(nested / "trundlo.db"));

    // A plain file where the folder should be.
    std::ofstream(dir.Path() / "blocker") << "x";
    engine::Log::Capture log;
    // No folder can be made beneath a plain file. The result is a usable database in memory and
    // one log line, not a failure.
    EXPECT_FALSE(OpenGameDatabase(dir.Path() / "blocker" / "sub")->IsPersistent());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PrefsStoreTest, DefaultFolderFollowsXdgDataHomeThenHome) {
    const char* savedXdg = getenv("XDG_DATA_HOME");
    const char* savedHome = getenv("HOME");
    // Copied because setenv may invalidate what getenv returned. Afterwards the pointers serve
    // only to tell whether each variable was set.
    std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";

    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(DefaultDataDirectory(), fs::path("/data/xdg/trundlo"));
    // A relative path does not count, so the result is the same as with the variable unset.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(DefaultDataDirectory(), fs::path("/home/player/.local/share/trundlo"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultDataDirectory(), fs::path("/home/player/.local/share/trundlo"));

    // Restores a variable that was set and removes one that was not, keeping unset distinct from
    // empty. The checks above are EXPECTs, which do not return early, so a failed one still
    // reaches this cleanup.
    savedXdg ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace platform
