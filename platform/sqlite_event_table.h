// platform::SqliteEventTable: an event table in the game's database: <name>(id, at, event) plus
// <name>_values(event_id, key, value). Table names are fixed by the code (analytics_events, ...). Append
// stamps the time and queues the row on the database's writer thread; it never waits for the disk.
#pragma once
#include <memory>
#include <vector>

#include "platform/event_table.h"
#include "platform/sqlite_writer.h"

namespace platform {

class SqliteEventTable final : public EventTable {
public:
    // tableName must be a plain identifier chosen by the code, never outside input.
    SqliteEventTable(std::shared_ptr<SqliteWriter> writer, std::string_view tableName);
    void Append(std::string_view name, const EventValues& values = {}) override;
    // Waits for the rows queued before it.
    std::vector<EventRow> Rows() const override;

    // The two tables of an event table named tableName, for the check at open.
    static std::vector<TableShape> Shapes(std::string_view tableName);

private:
    std::shared_ptr<SqliteWriter> writer_;
    std::string table_;
    struct Inserts {
        std::string row, value;
    };
    // Shared with queued writes, which may run after the table object is gone.
    std::shared_ptr<const Inserts> inserts_;
};

}  // namespace platform
