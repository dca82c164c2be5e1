// platform::SqliteGameServicesRecords: local game-service data in the game's database, tables
// achievements(id, percent, unlocked_at), scores(leaderboard, score, reported_at) and
// game_services_state(key, value). Writes are queued on the database's writer thread (a true result means
// accepted; a write that then fails is counted and logged by the writer); reads wait for them.
#pragma once
#include <memory>

#include "platform/game_services_records.h"
#include "platform/sqlite_writer.h"

namespace platform {

class SqliteGameServicesRecords final : public GameServicesRecords {
public:
    explicit SqliteGameServicesRecords(std::shared_ptr<SqliteWriter> writer);
    bool SaveProgress(std::string_view achievementId, double percent) override;
    bool SaveScore(std::string_view leaderboardId, std::int64_t score) override;
    std::vector<AchievementRecord> Achievements() const override;
    std::vector<ScoreRecord> TopScores(std::string_view leaderboardId, int count) const override;
    bool RememberedSignIn() const override;
    void SetRememberedSignIn(bool signedIn) override;

    // The tables these records need, for the check at open.
    static std::vector<TableShape> Shapes();

private:
    std::shared_ptr<SqliteWriter> writer_;
};

}  // namespace platform
