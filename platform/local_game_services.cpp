// Local game services: sign-in by behaviour, progress and scores in the records, screens listing them.
// Needs GameServicesRecords for storage and engine::DispatchQueue for outcomes.
#include "platform/local_game_services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"

namespace platform {
namespace {

// Handles sign-in, achievements and leaderboards, with GameServicesRecords as the store and a
// catalogue giving titles and accepted identifiers. Initialise has to come first, then SignIn
// unless an earlier one was remembered; reports made before that are refused. A report is checked,
// passed to the store and answered through the dispatch queue rather than inside the call. The two
// screen methods read the store afresh and build rows for one shared screen, so it shows the state
// at the moment it was opened.
std::string Percent(double percent) {
    char text[16];
    // Floored because %.0f rounds: 99.6 would otherwise read as 100% before the achievement is
    // complete.
    std::snprintf(text, sizeof text, "%.0f%%", std::floor(percent));
    return text;
}

// The day of a stored UTC time ("2026-12-23T19:36:20.123Z" -> "2026-12-23"); empty for an empty time.
std::string Day(const std::string& time) {
    return time.substr(0, std::min<std::size_t>(time.size(), 10));
}

// A plain text row, used so that an empty list or screen still says something.
ServiceRow Note(std::string text) {
    ServiceRow r;
    r.kind = ServiceRow::Kind::Note;
    r.title = std::move(text);
    return r;
}

}  // namespace

LocalGameServices::LocalGameServices(std::shared_ptr<GameServicesRecords> records,
                                     GameServicesCatalogue catalogue, SignInBehaviour behaviour,
                                     engine::DispatchQueue& queue)
    : records_(std::move(records)), catalogue_(std::move(catalogue)), behaviour_(behaviour), queue_(queue) {
    debugLine_.reserve(160);
}

LocalGameServices::~LocalGameServices() {
    // Done here because the base destructor does not do it; without it Active() would go on
    // returning a destroyed object.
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
    // Returns before touching the records, so a call made too early does not erase a remembered
    // sign-in.
    if (!initialised_) {
        engine::Log::Line("game services: sign-in before initialising; refused");
        Deliver(std::move(done), false);
        return;
    }
    const bool ok = behaviour_ == SignInBehaviour::Accept;
    signedIn_ = ok;
    // A refusal is stored too, so it also signs out a player remembered from before, on this
    // launch and the next.
    records_->SetRememberedSignIn(ok);
    Debug(std::string("game services: sign-in ") + (ok ? "accepted" : "refused"));
    Deliver(std::move(done), ok);
}

void LocalGameServices::ShowAchievements() {
    std::vector<ServiceRow> rows;
    auto stored = records_->Achievements();
    // The returned pointer refers into stored, which must stay unchanged while the rows are built.
    auto find = [&](const std::string& id) -> const AchievementRecord* {
        for (const auto& record : stored)
            if (record.id == id) return &record;
        return nullptr;
    };
    auto row = [](const std::string& title, const AchievementRecord* record) {
        ServiceRow r;
        r.kind = ServiceRow::Kind::Achievement;
        r.title = title;
        // An achievement in the catalogue that was never reported is still listed, at 0 and
        // without a date.
        r.percent = record ? std::clamp(record->percent, 0.0, 100.0) : 0;
        if (record) r.date = Day(record->unlockedAt);
        return r;
    };
    for (const auto& entry : catalogue_.achievements) rows.push_back(row(entry.title, find(entry.id)));
    // Whatever was reported without being in the catalogue is listed under its identifier.
    for (const auto& record : stored) {
        bool known = false;
        for (const auto& entry : catalogue_.achievements) known = known || entry.id == record.id;
        if (!known) rows.push_back(row(record.id, &record));
    }
    if (rows.empty()) rows.push_back(Note("No achievements yet"));
    screen_.Show(ServiceScreen::Kind::Achievements, "Achievements", std::move(rows));
}

void LocalGameServices::ShowLeaderboard() {
    std::vector<ServiceRow> rows;
    for (const auto& board : catalogue_.leaderboards) {
        ServiceRow heading;
        heading.kind = ServiceRow::Kind::Heading;
        heading.title = board.title;
        rows.push_back(heading);
        auto scores = records_->TopScores(board.id, 10);
        // The heading stays even when a board has no scores, with the note beneath it.
        if (scores.empty()) rows.push_back(Note("No scores yet"));
        int rank = 1;
        for (const auto& score : scores) {
            ServiceRow r;
            r.kind = ServiceRow::Kind::Score;
            // Rank is the position in the store's highest-first order, so equal scores get
            // different ranks: 300, 300, 200 become 1, 2, 3, and only the first is marked best.
            r.rank = rank++;
            r.score = score.score;
            r.date = Day(score.reportedAt);
            r.best = r.rank == 1;  // every score here is the player's: the highest is their best
            rows.push_back(r);
        }
    }
    if (rows.empty()) rows.push_back(Note("No leaderboards"));
    screen_.Show(ServiceScreen::Kind::Leaderboard, "Leaderboard", std::move(rows));
}

void LocalGameServices::ReportProgress(std::string_view achievementId, double percent, Outcome done) {
    // NaN has to be stopped here, since clamp would let it through to the store.
    bool ok = initialised_ && signedIn_ && std::isfinite(percent);
    // An empty catalogue accepts any identifier; otherwise an unlisted one is logged and refused.
    if (ok && !catalogue_.achievements.empty()) {
        bool known = false;
        for (const auto& entry : catalogue_.achievements) known = known || entry.id == achievementId;
        if (!known) {
            engine::Log::Line("game services: unknown achievement \"" + std::string(achievementId) + "\"");
            ok = false;
        }
    }
    // A report of 120 is stored as 100. From here on ok is the store's own answer.
    if (ok) ok = records_->SaveProgress(achievementId, std::clamp(percent, 0.0, 100.0));
    if (debug_)  // the line is built only when it is wanted: progress is reported during play
        DebugJoined(
            {"game services: progress ", achievementId, " ", Percent(percent), ok ? " saved" : " refused"});
    Deliver(std::move(done), ok);
}

void LocalGameServices::ReportScore(std::int64_t score, std::string_view leaderboardId, Outcome done) {
    // The score itself has no range check, so zero and negative values go to the store as they
    // are.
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
    if (debug_)
        DebugJoined({"game services: score ", std::to_string(score), " to ", leaderboardId,
                     ok ? " saved" : " refused"});
    Deliver(std::move(done), ok);
}

void LocalGameServices::Deliver(Outcome done, bool ok) {
    // An empty callback posts nothing, so callers may pass one when they don't need the result.
    if (done) queue_.Post([done = std::move(done), ok] { done(ok); });
}

void LocalGameServices::Debug(const std::string& line) const {
    if (debug_) engine::Log::Line(line);
}

// The views may point at temporaries that last only until the caller's statement ends, so they are
// joined at once and never kept. Clearing debugLine_ keeps its capacity, so lines within the
// reserved 160 characters need no new allocation.
void LocalGameServices::DebugJoined(std::initializer_list<std::string_view> parts) const {
    if (!debug_) return;
    debugLine_.clear();
    for (const std::string_view part : parts) debugLine_ += part;
    engine::Log::Line(debugLine_);
}

}  // namespace platform
