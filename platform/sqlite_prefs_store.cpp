// Preferences in the prefs table, written as durable writes on the database's writer thread; kept-aside
// records in prefs_damaged. Bound parameters only.
#include "platform/sqlite_prefs_store.h"

#include "platform/carried_text.h"

namespace platform {

std::vector<TableShape> SqlitePrefsStore::Shapes() {
    return {{"prefs", {"key", "value"}, "key"}, {"prefs_damaged", {"key", "value", "at"}, ""}};
}

SqlitePrefsStore::SqlitePrefsStore(std::shared_ptr<SqliteWriter> writer) : writer_(std::move(writer)) {
    writer_->Post("the preferences tables", [](Database& db) {
        return db.Exec(
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS prefs_damaged(id INTEGER PRIMARY KEY, key TEXT NOT NULL, "
            "value TEXT NOT NULL, at TEXT NOT NULL)");
    });
}

std::string SqlitePrefsStore::GetString(std::string_view key, std::string_view fallback) const {
    std::string value(fallback);
    writer_->Query([&](Database& db) {
        auto get = db.Prepare("SELECT value FROM prefs WHERE key = ?1");
        if (get.Bind(1, key).Step()) value = get.Text(0);
    });
    return value;
}

void SqlitePrefsStore::SetString(std::string_view key, std::string_view value) {
    writer_->Post(
        "the saved record",
        [key = CarriedText(key), value = std::string(value)](Database& db) {
            return db
                .Prepare(
                    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
                .Bind(1, key.view())
                .Bind(2, std::string_view(value))
                .Run();
        },
        WriteSync::Durable);
}

bool SqlitePrefsStore::Flush() {
    return writer_->Flush();
}

void SqlitePrefsStore::KeepDamaged(std::string_view key, std::string_view text) {
    writer_->Post(
        "the damaged record's copy",
        [key = std::string(key), text = std::string(text)](Database& db) {
            return db
                .Prepare(
                    "INSERT INTO prefs_damaged(key, value, at) "
                    "VALUES(?1, ?2, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))")
                .Bind(1, std::string_view(key))
                .Bind(2, std::string_view(text))
                .Run();
        },
        WriteSync::Durable);
}

std::vector<SqlitePrefsStore::DamagedRow> SqlitePrefsStore::Damaged() const {
    std::vector<DamagedRow> rows;
    writer_->Query([&](Database& db) {
        auto stmt = db.Prepare("SELECT key, value, at FROM prefs_damaged ORDER BY id");
        while (stmt.Step()) rows.push_back({stmt.Text(0), stmt.Text(1), stmt.Text(2)});
    });
    return rows;
}

}  // namespace platform
