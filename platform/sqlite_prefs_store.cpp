// Preferences in the prefs table, written as durable writes on the database's writer thread; kept-aside
// records in prefs_damaged. Bound parameters only.
#include "platform/sqlite_prefs_store.h"

#include "platform/carried_text.h"

namespace platform {

// The names here must stay in step with the CREATE TABLE text in the constructor. The id column of
// prefs_damaged is left out of its list.
std::vector<TableShape> SqlitePrefsStore::Shapes() {
    return {{"prefs", {"key", "value"}, "key"}, {"prefs_damaged", {"key", "value", "at"}, ""}};
}

SqlitePrefsStore::SqlitePrefsStore(std::shared_ptr<SqliteWriter> writer) : writer_(std::move(writer)) {
    // Queued before anything else this store posts, so the tables exist by the time its first read
    // or write runs. IF NOT EXISTS keeps the rows of earlier sessions.
    writer_->Post("the preferences tables", [](Database& db) {
        return db.Exec(
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS prefs_damaged(id INTEGER PRIMARY KEY, key TEXT NOT NULL, "
            "value TEXT NOT NULL, at TEXT NOT NULL)");
    });
}

// Capturing locals by reference works because Query blocks until the read has run. A missing row
// leaves the fallback in place, while a stored empty text is returned as empty.
std::string SqlitePrefsStore::GetString(std::string_view key, std::string_view fallback) const {
    std::string value(fallback);
    writer_->Query([&](Database& db) {
        auto get = db.Prepare("SELECT value FROM prefs WHERE key = ?1");
        if (get.Bind(1, key).Step()) value = get.Text(0);
    });
    return value;
}

std::size_t SqlitePrefsStore::KeptTexts::Borrow() {
    for (std::size_t i = 0; i < kCount; ++i) {
        // Reset on each pass, because a failed exchange overwrites it with true and the next
        // compare would then match a busy slot. The acquire pairs with the release in GiveBack, so
        // the writer is done with a text before it is refilled.
        bool expected = false;
        if (busy[i].compare_exchange_strong(expected, true, std::memory_order_acquire)) return i;
    }
    return kCount;
}

void SqlitePrefsStore::SetString(std::string_view key, std::string_view value) {
    const std::size_t slot = kept_->Borrow();
    std::string own;
    if (slot < KeptTexts::kCount)
        kept_->texts[slot].assign(value);
    else
        own.assign(value);
    // Holding kept_ by shared pointer keeps the borrowed text alive if the store goes away before
    // the write runs. Slots 0 to 3 name a kept text; 4 means the text travels in own.
    auto write = [key = CarriedText(key), kept = kept_, slot, own = std::move(own)](Database& db) {
        const bool borrowed = slot < KeptTexts::kCount;
        auto statement = db.Prepare(
            "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        statement.Bind(1, key.view()).Bind(2, std::string_view(borrowed ? kept->texts[slot] : own));
        if (borrowed) kept->GiveBack(slot);  // the statement holds its own copy of the text
        return statement.Run();
    };
    static_assert(kWriteFitsInPlace<decltype(write)>, "a save during play is queued without the heap");
    writer_->Post("the saved record", std::move(write), WriteSync::Durable);
}

// The writer counts failures for everyone who shares it, so another user's failed write also makes
// this false.
bool SqlitePrefsStore::Flush() {
    return writer_->Flush();
}

void SqlitePrefsStore::KeepDamaged(std::string_view key, std::string_view text) {
    // Both views are copied, as the caller's text may be gone when the writer gets here. Rows are
    // only added, so one key can have several, and the time is that of the insert, in UTC.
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
