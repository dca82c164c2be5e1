// platform::MemoryPrefsStore: a preferences store that lives only as long as the object (tests, and a
// stand-in wherever nothing may be written).
#pragma once
#include <map>
#include <string>

#include "platform/prefs_store.h"

namespace platform {

class MemoryPrefsStore final : public PrefsStore {
public:
    std::string GetString(std::string_view key, std::string_view fallback) const override;
    void SetString(std::string_view key, std::string_view value) override;
    std::size_t Size() const { return values_.size(); }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace platform
