// Local game-service data in the game's database, written on the writer thread.
// Progress and scores use bound parameters only.
#include "platform/sqlite_game_services_records.h"

#include "platform/carried_text.h"

namespace platform {

// Keeps achievements, scores and the remembered sign-in in three tables reached through the shared
// writer. The constructor posts the schema; saves post a closure and return at once, while reads
// go through Query and fill a local result. Shapes must name columns the schema creates, because
// Database::Open treats a table lacking a listed column as damaged. Reads give empty results or
// false when nothing is stored.
std::vector<TableShape> SqliteGameServicesRecords::Shapes() {
    return {{"achievements", {"id", "percent", "unlocked_at"}, "id"},
            {"scores", {"leaderboard", "score", "reported_at"}, ""},
            {"game_services_state", {"key", "value"}, "key"}};
}

SqliteGameServicesRecords::SqliteGameServicesRecords(std::shared_ptr<SqliteWriter> writer)
    : writer_(std::move(writer)) {
    // CREATE ... IF NOT EXISTS leaves an existing table as it is, so changing a column here does
    // not change files already written.
    writer_->Post("the game services tables", [](Database& db) {
        return db.Exec(
            "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY, percent REAL NOT NULL, "
            "unlocked_at TEXT NOT NULL DEFAULT '');"
            "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT NOT NULL, score INTEGER NOT NULL, "
            "reported_at TEXT NOT NULL);"
            "CREATE INDEX IF NOT EXISTS scores_by_board ON scores(leaderboard, score DESC);"
            "CREATE TABLE IF NOT EXISTS game_services_state(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    });
}

// True means the write was queued, not that it was stored. Reports of 40, 100 and 60 leave percent
// at 40, 100 and 100; the time is set by the second and kept by the third, whose own unlocked_at
// is empty.
bool SqliteGameServicesRecords::SaveProgress(std::string_view achievementId, double percent) {
    // The id travels inside the closure, since the caller's view may be gone when the write runs.
    auto write = [id = CarriedText(achievementId), percent](Database& db) {
        // Progress only grows; the unlock time is set once, when it first reaches 100 %.
        return db
            .Prepare(
                "INSERT INTO achievements(id, percent, unlocked_at) VALUES(?1, ?2, "
                "CASE WHEN ?2 >= 100 THEN strftime('%Y-%m-%dT%H:%M:%fZ', 'now') ELSE '' END) "
                "ON CONFLICT(id) DO UPDATE SET percent = max(percent, excluded.percent), "
                "unlocked_at = CASE WHEN unlocked_at = '' THEN excluded.unlocked_at ELSE unlocked_at END")
            .Bind(1, id.view())
            .Bind(2, percent)
            .Run();
    };
    // Stops the build if the closure outgrows the space a queued write has, for instance after
    // another capture is added.
    static_assert(kWriteFitsInPlace<decltype(write)>);
    writer_->Post("achievement progress", std::move(write));
    return true;
}

// Each report adds a row, even for a repeated score, so the table is a history and not a best
// score per board. As with progress, true means queued.
bool SqliteGameServicesRecords::SaveScore(std::string_view leaderboardId, std::int64_t score) {
    auto write = [board = CarriedText(leaderboardId), score](Database& db) {
        return db
            .Prepare(
                "INSERT INTO scores(leaderboard, score, reported_at) VALUES(?1, ?2, "
                "strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))")
            .Bind(1, board.view())
            .Bind(2, score)
            .Run();
    };
    static_assert(kWriteFitsInPlace<decltype(write)>);
    writer_->Post("a score", std::move(write));
    return true;
}

std::vector<AchievementRecord> SqliteGameServicesRecords::Achievements() const {
    std::vector<AchievementRecord> records;
    // The closure fills a local by reference, so it has to finish before Query returns. A failed
    // prepare gives an empty list.
    writer_->Query([&](Database& db) {
        auto stmt = db.Prepare("SELECT id, percent, unlocked_at FROM achievements ORDER BY id");
        while (stmt.Step()) records.push_back({stmt.Text(0), stmt.Double(1), stmt.Text(2)});
    });
    return records;
}

// Equal scores are ordered by time, earliest first; the fixed-width UTC stamps sort correctly as
// text. With 50 at 10:00, 70 at 11:00 and 50 at 09:00, a count of 2 gives 70 and the 50 from
// 09:00.
std::vector<ScoreRecord> SqliteGameServicesRecords::TopScores(std::string_view leaderboardId,
                                                              int count) const {
    std::vector<ScoreRecord> scores;
    writer_->Query([&](Database& db) {
        auto stmt = db.Prepare(
            "SELECT score, reported_at FROM scores WHERE leaderboard = ?1 ORDER BY score DESC, reported_at "
            "LIMIT ?2");
        // The cast selects the integer Bind, as a plain int would be ambiguous between the integer
        // and double overloads. SQLite reads a negative limit as no limit.
        stmt.Bind(1, leaderboardId).Bind(2, static_cast<std::int64_t>(count));
        while (stmt.Step()) scores.push_back({stmt.Int64(0), stmt.Text(1)});
    });
    return scores;
}

bool SqliteGameServicesRecords::RememberedSignIn() const {
    bool signedIn = false;
    writer_->Query([&](Database& db) {
        auto stmt = db.Prepare("SELECT value FROM game_services_state WHERE key = 'signed_in'");
        // Text is read only when a row exists, so a player who never signed in gives false.
        signedIn = stmt.Step() && stmt.Text(0) == "1";
    });
    return signedIn;
}

// The key is the primary key, so repeated calls overwrite one row. The texts "1" and "0" must
// match what RememberedSignIn compares with.
void SqliteGameServicesRecords::SetRememberedSignIn(bool signedIn) {
    writer_->Post("the sign-in", [signedIn](Database& db) {
        return db
            .Prepare(
                "INSERT INTO game_services_state(key, value) VALUES('signed_in', ?1) "
                "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
            .Bind(1, std::string_view(signedIn ? "1" : "0"))
            .Run();
    });
}

}  // namespace platform
