// platform::PrefsStore: the key-value preferences store with string values. The game keeps its one saved
// record here. Implementations: SqlitePrefsStore (the shipped one) and MemoryPrefsStore (tests).
#pragma once
#include <string>
#include <string_view>

namespace platform {

class PrefsStore {
public:
    virtual ~PrefsStore() = default;
    // The value stored under key, or fallback when there is none. Sees every SetString made before it.
    virtual std::string GetString(std::string_view key, std::string_view fallback) const = 0;
    // Replaces any earlier value. Returns at once; a persistent store writes it on its own thread, where a
    // killed process no longer loses it.
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // Blocks until every value set before is on the disk. False when a write since the last Flush failed.
    virtual bool Flush() { return true; }
    // Keeps text that was stored under key but could not be used, with the time, before the key is
    // rewritten, so nothing the player had is gone for good. Both shipped stores keep it; a test double
    // that does not care may leave it out.
    virtual void KeepDamaged(std::string_view /*key*/, std::string_view /*text*/) {}
};

}  // namespace platform
