// Preferences in the prefs table; each set is committed on its own (autocommit) before it returns.
// Needs the Database wrapper; both statements are prepared once and reused.
#include "platform/sqlite_prefs_store.h"

#include "engine/core/log.h"

namespace platform {

SqlitePrefsStore::SqlitePrefsStore(std::shared_ptr<Database> db) : db_(std::move(db)) {
    db_->Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    get_ = db_->Prepare("SELECT value FROM prefs WHERE key = ?1");
    set_ = db_->Prepare(
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
}

std::string SqlitePrefsStore::GetString(std::string_view key, std::string_view fallback) const {
    std::string value(fallback);
    get_.Bind(1, key);
    if (get_.Step()) value = get_.Text(0);
    get_.Reset();
    return value;
}

void SqlitePrefsStore::SetString(std::string_view key, std::string_view value) {
    if (!set_.Bind(1, key).Bind(2, value).Run()) {
        engine::Log::Line("prefs: could not save \"" + std::string(key) + "\": " + db_->ErrorMessage());
    }
}

}  // namespace platform
