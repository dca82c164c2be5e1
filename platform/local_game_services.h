// platform::LocalGameServices: the game services the game ships with. Sign-in succeeds unless set to refuse
// and is remembered for the next launch; progress and scores go to GameServicesRecords; the achievements and
// leaderboard screens are ServiceScreen overlays listing that local data.
#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/dispatch_queue.h"
#include "platform/game_services.h"
#include "platform/game_services_records.h"
#include "platform/service_screen.h"

namespace platform {

enum class SignInBehaviour {
    Accept,  // sign-in succeeds and is remembered
    Refuse,  // sign-in fails; a remembered sign-in is not honoured
};

// The achievements and leaderboards the game knows, with the titles the screens show. When the catalogue
// lists achievements, a report for an unknown identifier fails (a misconfigured identifier shows up).
struct GameServicesCatalogue {
    struct Entry {
        std::string id;
        std::string title;
    };
    std::vector<Entry> achievements;
    std::vector<Entry> leaderboards;
};

class LocalGameServices final : public GameServices {
public:
    LocalGameServices(std::shared_ptr<GameServicesRecords> records, GameServicesCatalogue catalogue,
                      SignInBehaviour behaviour = SignInBehaviour::Accept,
                      engine::DispatchQueue& queue = engine::DispatchQueue::Main());
    ~LocalGameServices() override;

    void Initialise(const GameServicesConfig& config) override;
    void SetDebugLogging(bool enabled) override;
    bool IsSignedIn() const override;
    void SignIn(Outcome done) override;
    void ShowAchievements() override;
    void ShowLeaderboard() override;
    void ReportProgress(std::string_view achievementId, double percent, Outcome done) override;
    void ReportScore(std::int64_t score, std::string_view leaderboardId, Outcome done) override;

    bool IsInitialised() const { return initialised_; }
    const GameServicesConfig& Config() const { return config_; }
    void SetSignInBehaviour(SignInBehaviour behaviour) { behaviour_ = behaviour; }
    // The one screen (achievements or leaderboard), for the renderer and tests.
    ServiceScreen& Screen() { return screen_; }

private:
    void Deliver(Outcome done, bool ok);
    void Debug(const std::string& line) const;
    // A debug line joined in a kept buffer: for what is reported during play, which then asks the heap for
    // nothing.
    void DebugJoined(std::initializer_list<std::string_view> parts) const;
    mutable std::string debugLine_;
    std::shared_ptr<GameServicesRecords> records_;
    GameServicesCatalogue catalogue_;
    SignInBehaviour behaviour_;
    engine::DispatchQueue& queue_;
    GameServicesConfig config_;
    bool initialised_ = false;
    bool debug_ = false;
    bool signedIn_ = false;
    ServiceScreen screen_;
};

}  // namespace platform
