// Scriptable game services for tests.
// Outcomes go through the dispatch queue; the script fields are public on purpose.
#include "platform/testing/fake_game_services.h"

namespace platform {

FakeGameServices::FakeGameServices(engine::DispatchQueue& queue) : queue_(queue) {}

FakeGameServices::~FakeGameServices() {
    Deactivate();
}

void FakeGameServices::Initialise(const GameServicesConfig& c) {
    initialised = true;
    config = c;
}

void FakeGameServices::SignIn(Outcome done) {
    ++signInCalls;
    if (holdSignIn) {
        // signedIn keeps its old value while the sign-in is held; a second held call replaces the
        // stored outcome.
        pendingSignIn_ = std::move(done);
        return;
    }
    signedIn = signInSucceeds;
    // signedIn has already changed when done runs from the queue; ok is fixed here, so later
    // script edits don't alter it.
    if (done) queue_.Post([done = std::move(done), ok = signInSucceeds] { done(ok); });
}

void FakeGameServices::CompleteSignIn(bool ok) {
    signedIn = ok;
    Outcome done = std::move(pendingSignIn_);
    // Moving alone need not leave it empty; the reset makes SignInPending false and a repeated
    // CompleteSignIn post nothing.
    pendingSignIn_ = nullptr;
    if (done) queue_.Post([done = std::move(done), ok] { done(ok); });
}

void FakeGameServices::ReportProgress(std::string_view achievementId, double percent, Outcome done) {
    // Recorded even when the outcome will be false, such as while signed out.
    progressReports.push_back({std::string(achievementId), percent});
    if (done) queue_.Post([done = std::move(done), ok = reportsSucceed && signedIn] { done(ok); });
}

void FakeGameServices::ReportScore(std::int64_t score, std::string_view leaderboardId, Outcome done) {
    scoreReports.push_back({std::string(leaderboardId), score});
    // Success needs both flags at call time; signing in before the queue runs doesn't help.
    if (done) queue_.Post([done = std::move(done), ok = reportsSucceed && signedIn] { done(ok); });
}

}  // namespace platform
