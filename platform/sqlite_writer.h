// platform::SqliteWriter: the one thread that touches the game's database. The frame thread hands it writes
// and returns at once; the writer runs whatever has queued up in one transaction, so a frame never waits
// for the disk. Where there are no threads (the browser) it runs inline instead: the writes a frame queues
// commit together when the dispatch queue next drains, or sooner when a read or a Flush needs them, with
// the same order, sync levels, failure reports and Flush results. Event rows commit with synchronous=NORMAL
// (a killed process keeps every committed row; a power cut may drop the last moment's). A batch holding a
// durable write (the player record) or a Flush commits with synchronous=FULL. Reads run on the writer too,
// after every write queued before them, and the caller waits for the answer: the game reads at start-up and
// when a screen opens, never per frame. Failures are counted and kept for the exit report, and logged through
// the dispatch queue so log lines stay on the frame thread.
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
#include "platform/write_job.h"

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
    enum class Mode {
        Thread,  // a writer thread of its own
        Inline,  // on the caller's thread: at the next drain of the queue, a read or a Flush
    };
#ifdef TRUNDLO_NO_THREADS
    static constexpr Mode kDefaultMode = Mode::Inline;
#else
    static constexpr Mode kDefaultMode = Mode::Thread;
#endif

    // A write: false when it failed (the writer takes the reason from the connection). A small one stays
    // in the queue's item (see WriteJob).
    using Write = WriteJob;
    using Read = std::function<void(Database&)>;

    // Without threads a Thread writer runs inline.
    explicit SqliteWriter(std::shared_ptr<Database> db,
                          engine::DispatchQueue& queue = engine::DispatchQueue::Main(),
                          Mode mode = kDefaultMode);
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
    bool IsPersistent() const {
        return persistent_;
    }
    Mode mode() const {
        return mode_;
    }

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
    // Runs the items of batch in order: writes up to each read in one transaction, then the read.
    void RunBatch(std::vector<Item>& batch);
    // Inline: runs everything queued so far.
    void RunPending();
    void Commit(std::vector<Item>& batch, std::size_t begin, std::size_t end);
    void UseSync(bool full);
    void Fail(const char* what, const std::string& reason, std::uint64_t count);

    std::shared_ptr<Database> db_;
    engine::DispatchQueue& queue_;
    const bool persistent_;
    const Mode mode_;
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
    bool running_ = false;   // inline: a batch is being run (a write that queues more waits for the next)
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // inline: a posted run after the writer is gone
    std::thread thread_;
};

}  // namespace platform
