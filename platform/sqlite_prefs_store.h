// platform::SqlitePrefsStore: the shipped preferences store, table prefs(key, value) in the game's database,
// and prefs_damaged(key, value, at) for records kept aside. Every write goes through the SqliteWriter and is
// durable (synced in full) when its batch commits; Flush waits for that.
#pragma once
#include <memory>
#include <vector>

#include "platform/prefs_store.h"
#include "platform/sqlite_writer.h"

namespace platform {

class SqlitePrefsStore final : public PrefsStore {
public:
    explicit SqlitePrefsStore(std::shared_ptr<SqliteWriter> writer);
    std::string GetString(std::string_view key, std::string_view fallback) const override;
    // A failed write is logged by the writer and counted for the exit report; the game carries on.
    void SetString(std::string_view key, std::string_view value) override;
    bool Flush() override;
    void KeepDamaged(std::string_view key, std::string_view text) override;

    struct DamagedRow {
        std::string key, value, at;
    };
    // Every kept record, oldest first.
    std::vector<DamagedRow> Damaged() const;

    // The tables this store needs, for the check at open.
    static std::vector<TableShape> Shapes();

private:
    std::shared_ptr<SqliteWriter> writer_;
};

}  // namespace platform
