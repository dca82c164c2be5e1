// In-memory event table and the UTC timestamp every row carries.
// Timestamps are UTC with milliseconds so rows from one frame still sort.
#include "platform/event_table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace platform {

std::string UtcTimestamp() {
    return std::string(UtcStampNow().view());
}

UtcStamp UtcStampNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    // 24 characters for any year up to 9999; a later one would be cut short, never overrun.
    UtcStamp stamp;
    const std::size_t n = std::min(std::strlen(text), sizeof stamp.text - 1);
    std::memcpy(stamp.text, text, n);
    stamp.text[n] = '\0';
    return stamp;
}

void MemoryEventTable::Append(std::string_view name, const EventValues& values) {
    rows_.push_back({UtcTimestamp(), std::string(name), values});
}

std::vector<std::string> MemoryEventTable::Names() const {
    std::vector<std::string> names;
    for (const auto& row : rows_) names.push_back(row.name);
    return names;
}

}  // namespace platform
