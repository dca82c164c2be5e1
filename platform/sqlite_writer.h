// platform::SqliteWriter: the one thread that touches the game's database. The frame thread hands it writes
// and returns at once; the writer runs whatever has queued up in one transaction, so a frame never waits
// for the disk. Event rows commit with synchronous=NORMAL (a killed process keeps every committed row; a
// power cut may drop the last moment's). A batch holding a durable write (the player record) or a Flush
// commits with synchronous=FULL. Reads run on the writer too, after every write queued before them, and
// the caller waits for the answer: the game reads at start-up and when a screen opens, never per frame.
// Failures are counted and kept for the exit report, and logged through the dispatch queue so log lines
// stay on the frame thread.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/dispatch_queue.h"
#include "platform/sqlite_database.h"

namespace platform {

enum class WriteSync {
    Normal,   // survives a killed process
    Durable,  // also on the disk when its batch commits (the player record)
};

struct WriteStatus {
    std::uint64_t failedWrites = 0;  // writes lost this session
    std::string lastError;           // "could not write <what>: <reason>", empty when none failed
};

class SqliteWriter {
public:
    // A write: false when it failed (the writer takes the reason from the connection).
    using Write = std::function<bool(Database&)>;
    using Read = std::function<void(Database&)>;

    explicit SqliteWriter(std::shared_ptr<Database> db,
                          engine::DispatchQueue& queue = engine::DispatchQueue::Main());
    // Runs everything still queued, then stops the thread.
    ~SqliteWriter();
    SqliteWriter(const SqliteWriter&) = delete;
    SqliteWriter& operator=(const SqliteWriter&) = delete;

    // Queues a write and returns at once. what names it in failure reports ("the player record").
    void Post(const char* what, Write write, WriteSync sync = WriteSync::Normal);
    // Runs read after every write queued before it has committed; blocks until it has run.
    void Query(const Read& read);
    // Blocks until everything queued before is committed and on the disk. False when any write since the
    // previous Flush failed.
    bool Flush();
    // Blocks until everything queued before is committed (not necessarily synced to the disk).
    void WaitIdle();

    WriteStatus Status() const;
    bool IsPersistent() const { return persistent_; }

private:
    enum class Kind { Write, Read, Barrier };
    struct Item {
        Kind kind;
        const char* what = "";
        Write write;
        const Read* read = nullptr;
        WriteSync sync = WriteSync::Normal;
        std::uint64_t seq = 0;
    };
    std::uint64_t Enqueue(Item item);
    void WaitFor(std::uint64_t seq);
    void Loop();
    void Commit(std::vector<Item>& batch, std::size_t begin, std::size_t end);
    void UseSync(bool full);
    void Fail(const char* what, const std::string& reason, std::uint64_t count);

    std::shared_ptr<Database> db_;
    engine::DispatchQueue& queue_;
    const bool persistent_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Item> pending_;
    std::uint64_t nextSeq_ = 1;
    std::uint64_t doneSeq_ = 0;
    bool stopping_ = false;
    WriteStatus status_;
    std::uint64_t failedSinceBarrier_ = 0;
    std::map<std::uint64_t, bool> barrierResults_;
    bool fullSync_ = false;  // writer thread only
    bool unsynced_ = false;  // writer thread only: NORMAL commits not yet synced
    std::thread thread_;
};

}  // namespace platform
