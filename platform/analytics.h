// platform::Analytics: named events without parameters. LocalAnalytics writes each to an event table; over a
// MemoryEventTable it is also the test double.
#pragma once
#include <string_view>

#include "platform/event_table.h"

namespace platform {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void LogEvent(std::string_view name) = 0;
};

class LocalAnalytics final : public Analytics {
public:
    explicit LocalAnalytics(EventTable& table) : table_(table) {}
    void LogEvent(std::string_view name) override { table_.Append(name); }

private:
    EventTable& table_;
};

}  // namespace platform
