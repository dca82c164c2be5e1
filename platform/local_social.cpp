// Local social service: initialisation completes on the next frame; the deferred link is whatever was set.
// Needs an EventTable and engine::DispatchQueue; posted completions hold only a weak state.
#include "platform/local_social.h"

namespace platform {

LocalSocial::LocalSocial(EventTable& table, engine::DispatchQueue& queue) : table_(table), queue_(queue) {}

void LocalSocial::Initialise(std::function<void()> done) {
    table_.Append("initialise");
    if (state_->initialised || state_->initialising) {
        if (done) queue_.Post(std::move(done));
        return;
    }
    state_->initialising = true;
    queue_.Post([weak = std::weak_ptr<State>(state_), done = std::move(done)] {
        auto state = weak.lock();
        if (!state) return;
        state->initialised = true;
        state->initialising = false;
        if (done) done();
    });
}

void LocalSocial::FetchDeferredAppLink(std::function<void(const std::optional<AppLinkResult>&)> done) {
    std::optional<AppLinkResult> result;
    if (deferredLink_) result = AppLinkResult{*deferredLink_};
    table_.Append("fetch_deferred_app_link", {{"result", result ? result->url : std::string("none")}});
    if (done) queue_.Post([done = std::move(done), result = std::move(result)] { done(result); });
}

}  // namespace platform
