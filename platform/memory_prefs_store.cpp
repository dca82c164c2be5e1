// In-memory preferences store.
// Needs nothing; values vanish with the object.
#include "platform/memory_prefs_store.h"

namespace platform {

// A key stored with an empty value returns that empty value, not the fallback. The map's
// transparent comparison finds the key without building a string.
std::string MemoryPrefsStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

void MemoryPrefsStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else {
        it->second.assign(value);
    }
}

}  // namespace platform

namespace platform {

// Appends without touching values_, so repeated damage under one key keeps every text.
void MemoryPrefsStore::KeepDamaged(std::string_view key, std::string_view text) {
    damaged_.emplace_back(std::string(key), std::string(text));
}

}  // namespace platform
