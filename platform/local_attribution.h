// platform::LocalAttribution: records the attribution set-up and every rich event in an event table. The
// developer key is never written: rows only say whether one was given.
#pragma once
#include <string>

#include "platform/attribution.h"

namespace platform {

class LocalAttribution final : public Attribution {
public:
    explicit LocalAttribution(EventTable& table) : table_(table) {}
    void SetDeveloperKey(const Secret& key) override;
    void SetAppId(std::string_view appId) override;
    void Initialise(const Secret& developerKey, std::string_view callbackReceiver) override;
    void TrackRichEvent(std::string_view name, const EventValues& values) override;

    bool IsInitialised() const { return initialised_; }
    const std::string& AppId() const { return appId_; }
    const std::string& CallbackReceiver() const { return receiver_; }
    bool HasDeveloperKey() const { return !key_.Empty(); }

private:
    EventTable& table_;
    Secret key_;
    std::string appId_;
    std::string receiver_;
    bool initialised_ = false;
};

}  // namespace platform
