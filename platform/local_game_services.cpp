// Local game services: sign-in by behaviour, progress and scores in the records, screens listing them.
// Needs GameServicesRecords for storage and engine::DispatchQueue for outcomes.
#include "platform/local_game_services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"

namespace platform {
namespace {

std::string Percent(double percent) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", std::floor(percent));
    return text;
}

}  // namespace

LocalGameServices::LocalGameServices(std::shared_ptr<GameServicesRecords> records,
                                     GameServicesCatalogue catalogue, SignInBehaviour behaviour,
                                     engine::DispatchQueue& queue)
    : records_(std::move(records)), catalogue_(std::move(catalogue)), behaviour_(behaviour), queue_(queue) {}

LocalGameServices::~LocalGameServices() {
    Deactivate();
}

void LocalGameServices::Initialise(const GameServicesConfig& config) {
    config_ = config;
    initialised_ = true;
    // A player who signed in on an earlier launch is still signed in, as with any such service.
    signedIn_ = behaviour_ == SignInBehaviour::Accept && records_->RememberedSignIn();
    Debug(std::string("game services: initialised, saved games ") + (config.savedGames ? "on" : "off") +
          ", signed in " + (signedIn_ ? "yes" : "no"));
}

void LocalGameServices::SetDebugLogging(bool enabled) {
    debug_ = enabled;
}

bool LocalGameServices::IsSignedIn() const {
    return signedIn_;
}

void LocalGameServices::SignIn(Outcome done) {
    if (!initialised_) {
        engine::Log::Line("game services: sign-in before initialising; refused");
        Deliver(std::move(done), false);
        return;
    }
    const bool ok = behaviour_ == SignInBehaviour::Accept;
    signedIn_ = ok;
    records_->SetRememberedSignIn(ok);
    Debug(std::string("game services: sign-in ") + (ok ? "accepted" : "refused"));
    Deliver(std::move(done), ok);
}

void LocalGameServices::ShowAchievements() {
    std::vector<std::string> lines;
    auto stored = records_->Achievements();
    auto find = [&](const std::string& id) -> const AchievementRecord* {
        for (const auto& record : stored)
            if (record.id == id) return &record;
        return nullptr;
    };
    auto line = [](const std::string& title, const AchievementRecord* record) {
        double percent = record ? record->percent : 0;
        std::string text = title + "  " + Percent(percent);
        if (record && !record->unlockedAt.empty()) text += "  unlocked " + record->unlockedAt.substr(0, 10);
        return text;
    };
    for (const auto& entry : catalogue_.achievements) lines.push_back(line(entry.title, find(entry.id)));
    // Whatever was reported without being in the catalogue is listed under its identifier.
    for (const auto& record : stored) {
        bool known = false;
        for (const auto& entry : catalogue_.achievements) known = known || entry.id == record.id;
        if (!known) lines.push_back(line(record.id, &record));
    }
    if (lines.empty()) lines.emplace_back("No achievements yet");
    screen_.Show("Achievements", std::move(lines));
}

void LocalGameServices::ShowLeaderboard() {
    std::vector<std::string> lines;
    for (const auto& board : catalogue_.leaderboards) {
        lines.push_back(board.title);
        auto scores = records_->TopScores(board.id, 10);
        if (scores.empty()) lines.emplace_back("  No scores yet");
        int rank = 1;
        for (const auto& score : scores)
            lines.push_back("  " + std::to_string(rank++) + ". " + std::to_string(score.score) + "  " +
                            score.reportedAt.substr(0, 10));
    }
    if (lines.empty()) lines.emplace_back("No leaderboards");
    screen_.Show("Leaderboard", std::move(lines));
}

void LocalGameServices::ReportProgress(std::string_view achievementId, double percent, Outcome done) {
    bool ok = initialised_ && signedIn_ && std::isfinite(percent);
    if (ok && !catalogue_.achievements.empty()) {
        bool known = false;
        for (const auto& entry : catalogue_.achievements) known = known || entry.id == achievementId;
        if (!known) {
            engine::Log::Line("game services: unknown achievement \"" + std::string(achievementId) + "\"");
            ok = false;
        }
    }
    if (ok) ok = records_->SaveProgress(achievementId, std::clamp(percent, 0.0, 100.0));
    Debug("game services: progress " + std::string(achievementId) + " " + Percent(percent) +
          (ok ? " saved" : " refused"));
    Deliver(std::move(done), ok);
}

void LocalGameServices::ReportScore(std::int64_t score, std::string_view leaderboardId, Outcome done) {
    bool ok = initialised_ && signedIn_;
    if (ok && !catalogue_.leaderboards.empty()) {
        bool known = false;
        for (const auto& entry : catalogue_.leaderboards) known = known || entry.id == leaderboardId;
        if (!known) {
            engine::Log::Line("game services: unknown leaderboard \"" + std::string(leaderboardId) + "\"");
            ok = false;
        }
    }
    if (ok) ok = records_->SaveScore(leaderboardId, score);
    Debug("game services: score " + std::to_string(score) + " to " + std::string(leaderboardId) +
          (ok ? " saved" : " refused"));
    Deliver(std::move(done), ok);
}

void LocalGameServices::Deliver(Outcome done, bool ok) {
    if (done) queue_.Post([done = std::move(done), ok] { done(ok); });
}

void LocalGameServices::Debug(const std::string& line) const {
    if (debug_) engine::Log::Line(line);
}

}  // namespace platform
