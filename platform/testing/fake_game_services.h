// platform::FakeGameServices: scriptable game services for tests. It records reports and screen requests; the
// test sets the signed-in flag and the outcomes, or holds a sign-in open and completes it later.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/dispatch_queue.h"
#include "platform/game_services.h"

namespace platform {

class FakeGameServices final : public GameServices {
public:
    explicit FakeGameServices(engine::DispatchQueue& queue = engine::DispatchQueue::Main());
    ~FakeGameServices() override;

    void Initialise(const GameServicesConfig& config) override;
    void SetDebugLogging(bool enabled) override { debugLogging = enabled; }
    bool IsSignedIn() const override { return signedIn; }
    void SignIn(Outcome done) override;
    void ShowAchievements() override { ++achievementScreens; }
    void ShowLeaderboard() override { ++leaderboardScreens; }
    void ReportProgress(std::string_view achievementId, double percent, Outcome done) override;
    void ReportScore(std::int64_t score, std::string_view leaderboardId, Outcome done) override;

    // Completes a sign-in held open (holdSignIn): sets signedIn and posts the outcome.
    void CompleteSignIn(bool ok);
    bool SignInPending() const { return static_cast<bool>(pendingSignIn_); }

    struct ProgressReport {
        std::string id;
        double percent;
    };
    struct ScoreReport {
        std::string leaderboard;
        std::int64_t score;
    };

    // Script.
    bool signedIn = false;
    bool signInSucceeds = true;
    bool holdSignIn = false;  // SignIn waits for CompleteSignIn
    bool reportsSucceed = true;
    // Record.
    bool initialised = false;
    GameServicesConfig config;
    bool debugLogging = false;
    int signInCalls = 0;
    int achievementScreens = 0;
    int leaderboardScreens = 0;
    std::vector<ProgressReport> progressReports;
    std::vector<ScoreReport> scoreReports;

private:
    engine::DispatchQueue& queue_;
    Outcome pendingSignIn_;
};

}  // namespace platform
