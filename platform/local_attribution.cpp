// Local attribution: the set-up and rich events go to the event table; the developer key never does.
// Needs an EventTable; the Secret is held, never written.
#include "platform/local_attribution.h"

#include "engine/core/log.h"

namespace platform {

void LocalAttribution::SetDeveloperKey(const Secret& key) {
    key_ = key;
}

void LocalAttribution::SetAppId(std::string_view appId) {
    appId_.assign(appId);
}

void LocalAttribution::Initialise(const Secret& developerKey, std::string_view callbackReceiver) {
    if (!developerKey.Empty()) key_ = developerKey;
    receiver_.assign(callbackReceiver);
    initialised_ = true;
    if (key_.Empty()) engine::Log::Line("attribution: no developer key is set; events are kept locally only");
    table_.Append("init", {{"app_id", appId_},
                           {"callback_receiver", receiver_},
                           {"developer_key", key_.Empty() ? "missing" : "given"}});
}

void LocalAttribution::TrackRichEvent(std::string_view name, const EventValues& values) {
    table_.Append(name, values);
}

}  // namespace platform
