// SocialControl, services side: the start-up before the first frame, sign-in, achievements and the
// leaderboard, analytics events, install attribution, the social service and the community page.
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "platform/analytics.h"
#include "platform/attribution.h"
#include "platform/game_services.h"
#include "platform/settings.h"
#include "platform/social.h"
#include "platform/web.h"
#include "services/SocialControl.h"

// Reaches analytics, the social service, game services and attribution through pointers in
// services_, and skips the work when the one it needs is null. Start sets the order: the opening
// event goes out first, and sign-in comes last, after InitPlatform has configured and activated
// the game services it uses. Achievements and leaderboard calls then go through SignedIn, which
// asks the service afresh each time instead of keeping a flag here.
void SocialControl::Start() {
    LogAnalytics("App Opened");
    InitSocial();
    InitPlatform();
    InitAttribution();
    AuthenticatePlatform(
        [](bool ok) { engine::Log::Line(std::string("platform ") + (ok ? "True" : "False")); });
}

void SocialControl::LogAnalytics(std::string_view _eventname) {
    if (services_.analytics) services_.analytics->LogEvent(_eventname);
}

void SocialControl::InitSocial() {
    platform::Social* social = services_.social;
    if (!social || social->IsInitialised()) return;
    engine::Ref<SocialControl> self(this);
    // The work continues in a callback, so it holds a Ref instead of this and looks up both the
    // object and the social pointer again when it runs, giving up if either is null.
    social->Initialise([self] {
        SocialControl* s = self.get();
        if (!s || !s->services_.social) return;
        s->services_.social->FetchDeferredAppLink([](const std::optional<platform::AppLinkResult>& result) {
            if (!result) return;
            engine::Log::Line(kDeferredLinkLine);
            engine::Log::Line(result->url);
        });
    });
}

void SocialControl::InitPlatform() {
    platform::GameServices* games = services_.gameServices;
    if (!games) return;
    platform::GameServicesConfig config;
    config.savedGames = true;
    games->Initialise(config);
    games->SetDebugLogging(true);
    games->Activate();
}

void SocialControl::InitAttribution() {
    platform::Attribution* attribution = services_.attribution;
    if (!attribution) return;
    // Key and app id go in before Initialise, and the start event is tracked only after it.
    attribution->SetDeveloperKey(settings().attribution_dev_key);
    attribution->SetAppId(settings().attribution_android_package);
    const std::string& receiver = sceneObject().name();
    attribution->Initialise(settings().attribution_dev_key,
                            receiver.empty() ? kAttributionReceiver : receiver);
    attribution->TrackRichEvent("af_appstart", {{"appstartlog", "1"}});
}

// Answers within this call when there are no game services (false) or the player is already signed
// in (true); otherwise the callback is moved into SignIn, which takes over the answer.
void SocialControl::AuthenticatePlatform(std::function<void(bool)> _onAuthenticated) {
    platform::GameServices* games = services_.gameServices;
    if (!games) {
        if (_onAuthenticated) _onAuthenticated(false);
        return;
    }
    if (games->IsSignedIn()) {
        if (_onAuthenticated) _onAuthenticated(true);
        return;
    }
    games->SignIn(std::move(_onAuthenticated));
}

// Null game services count as signed out, so a caller that tests this first can use the pointer
// without its own check.
bool SocialControl::SignedIn() const {
    return services_.gameServices && services_.gameServices->IsSignedIn();
}

void SocialControl::ShowAchievements() {
    if (SignedIn()) services_.gameServices->ShowAchievements();
}

void SocialControl::ShowLeaderboard() {
    if (SignedIn()) services_.gameServices->ShowLeaderboard();
}

// Reports are fire-and-forget: dropped while signed out, never queued or retried.
void SocialControl::ReportAchievement(const std::string& _key, double _progress) {
    // Nothing waits for the outcome, so none is asked for (an outcome is a queued callback).
    if (SignedIn()) services_.gameServices->ReportProgress(_key, _progress, nullptr);
}

// The service takes the score before the board, the reverse of the order here.
void SocialControl::ReportLeaderboard(const std::string& _board, std::int64_t _score) {
    if (SignedIn()) services_.gameServices->ReportScore(_score, _board, nullptr);
}

void SocialControl::OpenSocialPage() {
    platform::Web::Open(settings().social_page_url);
}
