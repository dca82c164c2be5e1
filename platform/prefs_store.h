// platform::PrefsStore: the key-value preferences store with string values. The game keeps its one saved
// record here. Implementations: SqlitePrefsStore (the shipped one) and MemoryPrefsStore (tests).
#pragma once
#include <string>
#include <string_view>

namespace platform {

class PrefsStore {
public:
    virtual ~PrefsStore() = default;
    // The value stored under key, or fallback when there is none.
    virtual std::string GetString(std::string_view key, std::string_view fallback) const = 0;
    // Replaces any earlier value. A persistent store has committed the value when this returns.
    virtual void SetString(std::string_view key, std::string_view value) = 0;
};

}  // namespace platform
