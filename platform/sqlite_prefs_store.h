// platform::SqlitePrefsStore: the shipped preferences store, table prefs(key, value) in the game's database.
// Every SetString is its own committed transaction.
#pragma once
#include <memory>

#include "platform/prefs_store.h"
#include "platform/sqlite_database.h"

namespace platform {

class SqlitePrefsStore final : public PrefsStore {
public:
    explicit SqlitePrefsStore(std::shared_ptr<Database> db);
    std::string GetString(std::string_view key, std::string_view fallback) const override;
    // A failed write is logged once per call and otherwise ignored: the game carries on.
    void SetString(std::string_view key, std::string_view value) override;

private:
    std::shared_ptr<Database> db_;
    mutable Database::Statement get_;
    Database::Statement set_;
};

}  // namespace platform
