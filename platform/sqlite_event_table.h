// platform::SqliteEventTable: an event table in the game's database: <name>(id, at, event) plus
// <name>_values(event_id, key, value). Table names are fixed by the code (analytics_events, ...).
#pragma once
#include <memory>

#include "platform/event_table.h"
#include "platform/sqlite_database.h"

namespace platform {

class SqliteEventTable final : public EventTable {
public:
    // tableName must be a plain identifier chosen by the code, never outside input.
    SqliteEventTable(std::shared_ptr<Database> db, std::string_view tableName);
    void Append(std::string_view name, const EventValues& values = {}) override;
    std::vector<EventRow> Rows() const override;

private:
    std::shared_ptr<Database> db_;
    std::string table_;
};

}  // namespace platform
