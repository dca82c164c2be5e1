// platform::Attribution: install attribution. Configured with the developer key (a Secret) and the app id,
// initialised with the name of the object that receives its callbacks, then sent rich events.
#pragma once
#include <string_view>

#include "platform/event_table.h"
#include "platform/secret.h"

namespace platform {

class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void SetDeveloperKey(const Secret& key) = 0;
    virtual void SetAppId(std::string_view appId) = 0;
    virtual void Initialise(const Secret& developerKey, std::string_view callbackReceiver) = 0;
    virtual void TrackRichEvent(std::string_view name, const EventValues& values) = 0;
};

}  // namespace platform
