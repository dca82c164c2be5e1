// platform::GameServices: sign-in, achievements, leaderboards and their screens. Every outcome callback is
// posted to the frame thread's dispatch queue, never run inside the call.
// Implementations: LocalGameServices (shipped, data in the game's database) and FakeGameServices (tests).
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

struct GameServicesConfig {
    bool savedGames = false;
};

class GameServices {
public:
    using Outcome = std::function<void(bool ok)>;
    virtual ~GameServices() = default;

    virtual void Initialise(const GameServicesConfig& config) = 0;
    virtual void SetDebugLogging(bool enabled) = 0;
    // Makes this the active social platform: GameServices::Active() returns it until another one is
    // activated or it is destroyed.
    virtual void Activate();
    virtual bool IsSignedIn() const = 0;
    virtual void SignIn(Outcome done) = 0;
    virtual void ShowAchievements() = 0;
    virtual void ShowLeaderboard() = 0;
    // percent from 0 to 100; progress never goes down.
    virtual void ReportProgress(std::string_view achievementId, double percent, Outcome done) = 0;
    virtual void ReportScore(std::int64_t score, std::string_view leaderboardId, Outcome done) = 0;

    static GameServices* Active();

protected:
    // Clears Active() if it points here; derived destructors need not do anything.
    void Deactivate();
};

}  // namespace platform
