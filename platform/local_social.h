// platform::LocalSocial: the social service the game ships with. Initialisation completes on the next frame;
// there is no deferred app link unless one is set (tests, or the --settings file). Calls are recorded in an
// event table.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/dispatch_queue.h"
#include "platform/event_table.h"
#include "platform/social.h"

namespace platform {

class LocalSocial final : public Social {
public:
    explicit LocalSocial(EventTable& table, engine::DispatchQueue& queue = engine::DispatchQueue::Main());
    bool IsInitialised() const override { return state_->initialised; }
    void Initialise(std::function<void()> done) override;
    void FetchDeferredAppLink(std::function<void(const std::optional<AppLinkResult>&)> done) override;

    void SetDeferredAppLink(std::optional<std::string> url) { deferredLink_ = std::move(url); }

private:
    EventTable& table_;
    engine::DispatchQueue& queue_;
    struct State {
        bool initialised = false;
        bool initialising = false;
    };
    // Shared with posted completions, which find it gone if the service was destroyed first.
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::optional<std::string> deferredLink_;
};

}  // namespace platform
