// platform::Social: the social service: initialisation with a completion and the deferred app link (the link
// through which the app was installed, if any). Callbacks are posted to the frame thread.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace platform {

struct AppLinkResult {
    std::string url;
};

class Social {
public:
    virtual ~Social() = default;
    virtual bool IsInitialised() const = 0;
    virtual void Initialise(std::function<void()> done) = 0;
    // The result is empty when the app was not installed through a link.
    virtual void FetchDeferredAppLink(std::function<void(const std::optional<AppLinkResult>&)> done) = 0;
};

}  // namespace platform
