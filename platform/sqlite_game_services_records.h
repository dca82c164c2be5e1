// platform::SqliteGameServicesRecords: local game-service data in the game's database, tables
// achievements(id, percent, unlocked_at), scores(leaderboard, score, reported_at) and
// game_services_state(key, value).
#pragma once
#include <memory>

#include "platform/game_services_records.h"
#include "platform/sqlite_database.h"

namespace platform {

class SqliteGameServicesRecords final : public GameServicesRecords {
public:
    explicit SqliteGameServicesRecords(std::shared_ptr<Database> db);
    bool SaveProgress(std::string_view achievementId, double percent) override;
    bool SaveScore(std::string_view leaderboardId, std::int64_t score) override;
    std::vector<AchievementRecord> Achievements() const override;
    std::vector<ScoreRecord> TopScores(std::string_view leaderboardId, int count) const override;
    bool RememberedSignIn() const override;
    void SetRememberedSignIn(bool signedIn) override;

private:
    std::shared_ptr<Database> db_;
};

}  // namespace platform
