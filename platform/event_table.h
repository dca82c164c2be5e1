// platform::EventTable: where the local analytics, attribution and social services write what they were told,
// one timestamped row per event with optional string values. SqliteEventTable keeps it in the game's
// database; MemoryEventTable keeps it in a vector (tests, and the in-memory platform).
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using EventValues = std::map<std::string, std::string, std::less<>>;

struct EventRow {
    std::string at;  // UTC, ISO 8601 with milliseconds
    std::string name;
    EventValues values;
};

class EventTable {
public:
    virtual ~EventTable() = default;
    virtual void Append(std::string_view name, const EventValues& values = {}) = 0;
    // Every row in the order appended.
    virtual std::vector<EventRow> Rows() const = 0;
};

class MemoryEventTable final : public EventTable {
public:
    void Append(std::string_view name, const EventValues& values = {}) override;
    std::vector<EventRow> Rows() const override { return rows_; }
    std::vector<std::string> Names() const;

private:
    std::vector<EventRow> rows_;
};

// The current UTC time as written in event rows.
std::string UtcTimestamp();
// The same text held in place, for a row queued during play.
struct UtcStamp {
    char text[32];
    std::string_view view() const { return text; }
};
UtcStamp UtcStampNow();

}  // namespace platform
