// An event table and its values table in the game's database.
// Needs the Database wrapper; values of one event are written in one transaction.
#include "platform/sqlite_event_table.h"

#include <cstdlib>

#include "engine/core/log.h"

namespace platform {
namespace {

// Table names come from the code; anything but a plain identifier is a programming error.
bool PlainIdentifier(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
    return true;
}

}  // namespace

SqliteEventTable::SqliteEventTable(std::shared_ptr<Database> db, std::string_view tableName)
    : db_(std::move(db)), table_(tableName) {
    if (!PlainIdentifier(table_)) {
        engine::Log::Line("database: bad event table name");
        std::abort();
    }
    db_->Exec("CREATE TABLE IF NOT EXISTS " + table_ +
              "(id INTEGER PRIMARY KEY, at TEXT NOT NULL, event TEXT NOT NULL);"
              "CREATE TABLE IF NOT EXISTS " +
              table_ + "_values(event_id INTEGER NOT NULL REFERENCES " + table_ +
              "(id), key TEXT NOT NULL, value TEXT NOT NULL)");
}

void SqliteEventTable::Append(std::string_view name, const EventValues& values) {
    const std::string at = UtcTimestamp();
    bool ok = true;
    if (!values.empty()) ok = db_->Exec("BEGIN");
    auto row = db_->Prepare("INSERT INTO " + table_ + "(at, event) VALUES(?1, ?2)");
    ok = ok && row.Bind(1, std::string_view(at)).Bind(2, name).Run();
    if (ok && !values.empty()) {
        const std::int64_t eventId = db_->LastInsertId();
        auto value =
            db_->Prepare("INSERT INTO " + table_ + "_values(event_id, key, value) VALUES(?1, ?2, ?3)");
        for (const auto& [k, v] : values)
            ok = ok && value.Bind(1, eventId).Bind(2, std::string_view(k)).Bind(3, std::string_view(v)).Run();
    }
    if (!values.empty()) db_->Exec(ok ? "COMMIT" : "ROLLBACK");
    if (!ok)
        engine::Log::Line("database: could not record the event \"" + std::string(name) + "\" in " + table_);
}

std::vector<EventRow> SqliteEventTable::Rows() const {
    std::vector<EventRow> rows;
    std::vector<std::int64_t> ids;
    auto stmt = db_->Prepare("SELECT id, at, event FROM " + table_ + " ORDER BY id");
    while (stmt.Step()) {
        ids.push_back(stmt.Int64(0));
        rows.push_back({stmt.Text(1), stmt.Text(2), {}});
    }
    auto values = db_->Prepare("SELECT key, value FROM " + table_ + "_values WHERE event_id = ?1");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        values.Bind(1, ids[i]);
        while (values.Step()) rows[i].values.emplace(values.Text(0), values.Text(1));
        values.Reset();
    }
    return rows;
}

}  // namespace platform
