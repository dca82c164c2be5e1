// An event table and its values table in the game's database, written on the writer thread.
// Values of one event go in with their row, in the writer's transaction.
#include "platform/sqlite_event_table.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "platform/carried_text.h"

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

std::vector<TableShape> SqliteEventTable::Shapes(std::string_view tableName) {
    const std::string table(tableName);
    return {{table, {"id", "at", "event"}, "id"}, {table + "_values", {"event_id", "key", "value"}, ""}};
}

SqliteEventTable::SqliteEventTable(std::shared_ptr<SqliteWriter> writer, std::string_view tableName)
    : writer_(std::move(writer)), table_(tableName) {
    if (!PlainIdentifier(table_)) {
        engine::Log::Line("database: bad event table name");
        std::abort();
    }
    inserts_ = std::make_shared<const Inserts>(
        Inserts{"INSERT INTO " + table_ + "(at, event) VALUES(?1, ?2)",
                "INSERT INTO " + table_ + "_values(event_id, key, value) VALUES(?1, ?2, ?3)"});
    const std::string schema = "CREATE TABLE IF NOT EXISTS " + table_ +
                               "(id INTEGER PRIMARY KEY, at TEXT NOT NULL, event TEXT NOT NULL);"
                               "CREATE TABLE IF NOT EXISTS " +
                               table_ + "_values(event_id INTEGER NOT NULL REFERENCES " + table_ +
                               "(id), key TEXT NOT NULL, value TEXT NOT NULL)";
    writer_->Post("an event table", [schema](Database& db) { return db.Exec(schema); });
}

void SqliteEventTable::Append(std::string_view name, const EventValues& values) {
    // The time is the moment the game logged it, not when the writer gets to it. It and the name travel in
    // place, and the values as a map of their own (a const copy would be copied, not moved, whenever the
    // queue moves it): an event logged in play queues without asking the heap.
    auto write = [sql = inserts_, at = UtcStampNow(), name = CarriedText(name),
                  values = EventValues(values)](Database& db) {
        if (!db.Prepare(sql->row).Bind(1, at.view()).Bind(2, name.view()).Run()) return false;
        if (values.empty()) return true;
        const std::int64_t eventId = db.LastInsertId();
        auto value = db.Prepare(sql->value);
        bool ok = true;
        for (const auto& [k, v] : values)
            ok = ok && value.Bind(1, eventId).Bind(2, std::string_view(k)).Bind(3, std::string_view(v)).Run();
        return ok;
    };
    static_assert(kWriteFitsInPlace<decltype(write)>);
    writer_->Post("an event", std::move(write));
}

std::vector<EventRow> SqliteEventTable::Rows() const {
    std::vector<EventRow> rows;
    writer_->Query([&](Database& db) {
        std::vector<std::int64_t> ids;
        auto stmt = db.Prepare("SELECT id, at, event FROM " + table_ + " ORDER BY id");
        while (stmt.Step()) {
            ids.push_back(stmt.Int64(0));
            rows.push_back({stmt.Text(1), stmt.Text(2), {}});
        }
        auto values = db.Prepare("SELECT key, value FROM " + table_ + "_values WHERE event_id = ?1");
        for (std::size_t i = 0; i < ids.size(); ++i) {
            values.Bind(1, ids[i]);
            while (values.Step()) rows[i].values.emplace(values.Text(0), values.Text(1));
            values.Reset();
        }
    });
    return rows;
}

}  // namespace platform
