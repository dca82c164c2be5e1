// platform::MemoryPrefsStore: a preferences store that lives only as long as the object (tests, and a
// stand-in wherever nothing may be written).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/prefs_store.h"

namespace platform {

class MemoryPrefsStore final : public PrefsStore {
public:
    std::string GetString(std::string_view key, std::string_view fallback) const override;
    void SetString(std::string_view key, std::string_view value) override;
    void KeepDamaged(std::string_view key, std::string_view text) override;
    std::size_t Size() const { return values_.size(); }
    // What KeepDamaged kept, oldest first: key and text.
    const std::vector<std::pair<std::string, std::string>>& Damaged() const { return damaged_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
    std::vector<std::pair<std::string, std::string>> damaged_;
};

}  // namespace platform
