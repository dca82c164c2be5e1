// platform::SqlitePrefsStore: the shipped preferences store, table prefs(key, value) in the game's database,
// and prefs_damaged(key, value, at) for records kept aside. Every write goes through the SqliteWriter and is
// durable (synced in full) when its batch commits; Flush waits for that.
#pragma once
#include <array>
#include <atomic>
#include <memory>
#include <string>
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

    // Texts of the writes in flight: a write borrows a free one, fills it (keeping its storage from the
    // last write) and hands it back once the statement holds its copy, so saving the record during play
    // asks the heap for nothing. With every one out (the writer far behind) a write carries its own copy.
    struct KeptTexts {
        static constexpr std::size_t kCount = 4;
        std::array<std::string, kCount> texts;
        std::array<std::atomic<bool>, kCount> busy{};
        // The index of a free text now held by the caller, or kCount when all are out.
        std::size_t Borrow();
        void GiveBack(std::size_t i) { busy[i].store(false, std::memory_order_release); }
    };

private:
    std::shared_ptr<SqliteWriter> writer_;
    std::shared_ptr<KeptTexts> kept_ = std::make_shared<KeptTexts>();
};

}  // namespace platform
