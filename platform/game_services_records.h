// platform::GameServicesRecords: what the local game services keep: achievement progress, reported scores
// and whether the player stayed signed in. SqliteGameServicesRecords keeps them in the game's database.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct AchievementRecord {
    std::string id;
    double percent = 0;
    std::string unlockedAt;  // UTC time it reached 100 %, empty while locked
};

struct ScoreRecord {
    std::int64_t score = 0;
    std::string reportedAt;  // UTC
};

class GameServicesRecords {
public:
    virtual ~GameServicesRecords() = default;
    // Keeps the higher of the stored and the given progress. False when it was refused; a store that writes
    // later (the shipped one) accepts it and reports a failed write itself.
    virtual bool SaveProgress(std::string_view achievementId, double percent) = 0;
    virtual bool SaveScore(std::string_view leaderboardId, std::int64_t score) = 0;
    virtual std::vector<AchievementRecord> Achievements() const = 0;
    // Highest first.
    virtual std::vector<ScoreRecord> TopScores(std::string_view leaderboardId, int count) const = 0;
    virtual bool RememberedSignIn() const = 0;
    virtual void SetRememberedSignIn(bool signedIn) = 0;
};

}  // namespace platform
