// Local game-service data in the game's database.
// Needs the Database wrapper; progress and scores use bound parameters only.
#include "platform/sqlite_game_services_records.h"

#include "engine/core/log.h"

namespace platform {

SqliteGameServicesRecords::SqliteGameServicesRecords(std::shared_ptr<Database> db) : db_(std::move(db)) {
    db_->Exec(
        "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY, percent REAL NOT NULL, "
        "unlocked_at TEXT NOT NULL DEFAULT '');"
        "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT NOT NULL, score INTEGER NOT NULL, "
        "reported_at TEXT NOT NULL);"
        "CREATE INDEX IF NOT EXISTS scores_by_board ON scores(leaderboard, score DESC);"
        "CREATE TABLE IF NOT EXISTS game_services_state(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
}

bool SqliteGameServicesRecords::SaveProgress(std::string_view achievementId, double percent) {
    // Progress only grows; the unlock time is set once, when it first reaches 100 %.
    auto stmt = db_->Prepare(
        "INSERT INTO achievements(id, percent, unlocked_at) VALUES(?1, ?2, "
        "CASE WHEN ?2 >= 100 THEN strftime('%Y-%m-%dT%H:%M:%fZ', 'now') ELSE '' END) "
        "ON CONFLICT(id) DO UPDATE SET percent = max(percent, excluded.percent), "
        "unlocked_at = CASE WHEN unlocked_at = '' THEN excluded.unlocked_at ELSE unlocked_at END");
    bool ok = stmt.Bind(1, achievementId).Bind(2, percent).Run();
    if (!ok) engine::Log::Line("game services: could not save progress: " + db_->ErrorMessage());
    return ok;
}

bool SqliteGameServicesRecords::SaveScore(std::string_view leaderboardId, std::int64_t score) {
    auto stmt = db_->Prepare(
        "INSERT INTO scores(leaderboard, score, reported_at) VALUES(?1, ?2, "
        "strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))");
    bool ok = stmt.Bind(1, leaderboardId).Bind(2, score).Run();
    if (!ok) engine::Log::Line("game services: could not save a score: " + db_->ErrorMessage());
    return ok;
}

std::vector<AchievementRecord> SqliteGameServicesRecords::Achievements() const {
    std::vector<AchievementRecord> records;
    auto stmt = db_->Prepare("SELECT id, percent, unlocked_at FROM achievements ORDER BY id");
    while (stmt.Step()) records.push_back({stmt.Text(0), stmt.Double(1), stmt.Text(2)});
    return records;
}

std::vector<ScoreRecord> SqliteGameServicesRecords::TopScores(std::string_view leaderboardId,
                                                              int count) const {
    std::vector<ScoreRecord> scores;
    auto stmt = db_->Prepare(
        "SELECT score, reported_at FROM scores WHERE leaderboard = ?1 ORDER BY score DESC, reported_at LIMIT "
        "?2");
    stmt.Bind(1, leaderboardId).Bind(2, static_cast<std::int64_t>(count));
    while (stmt.Step()) scores.push_back({stmt.Int64(0), stmt.Text(1)});
    return scores;
}

bool SqliteGameServicesRecords::RememberedSignIn() const {
    auto stmt = db_->Prepare("SELECT value FROM game_services_state WHERE key = 'signed_in'");
    return stmt.Step() && stmt.Text(0) == "1";
}

void SqliteGameServicesRecords::SetRememberedSignIn(bool signedIn) {
    auto stmt = db_->Prepare(
        "INSERT INTO game_services_state(key, value) VALUES('signed_in', ?1) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!stmt.Bind(1, std::string_view(signedIn ? "1" : "0")).Run())
        engine::Log::Line("game services: could not save the sign-in: " + db_->ErrorMessage());
}

}  // namespace platform
