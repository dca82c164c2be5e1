// The database's writer thread (or, without threads, the same work inline): batches of queued writes in
// one transaction each, reads in order with them, flushes that wait for the disk, and a failure count for
// the exit report.
#include "platform/sqlite_writer.h"

#include <algorithm>

#include "engine/core/log.h"

namespace platform {
namespace {

SqliteWriter::Mode Available(SqliteWriter::Mode mode) {
#ifdef TRUNDLO_NO_THREADS
    static_cast<void>(mode);
    return SqliteWriter::Mode::Inline;
#else
    return mode;
#endif
}

}  // namespace

SqliteWriter::SqliteWriter(std::shared_ptr<Database> db, engine::DispatchQueue& queue, Mode mode)
    : db_(std::move(db)), queue_(queue), persistent_(db_->IsPersistent()), mode_(Available(mode)) {
    // The writer reports its own failures, with what was lost; the connection stays quiet.
    db_->SetErrorSink(nullptr);
    db_->Exec("PRAGMA synchronous=NORMAL");
    if (mode_ == Mode::Thread) thread_ = std::thread([this] { Loop(); });
}

SqliteWriter::~SqliteWriter() {
    if (mode_ == Mode::Inline) {
        RunPending();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // Writes committed with NORMAL since the last durable batch reach the disk with the file's last
    // checkpoint, when the connection closes.
}

std::uint64_t SqliteWriter::Enqueue(Item item) {
    std::uint64_t seq;
    bool first;
    {
        std::lock_guard lock(mutex_);
        seq = item.seq = nextSeq_++;
        first = pending_.empty() && item.kind == Kind::Write;
        pending_.push_back(std::move(item));
    }
    if (mode_ == Mode::Thread) {
        wake_.notify_one();
    } else if (first) {
        // Whatever the frame queues after this joins the same batch, run when the frame loop drains.
        queue_.Post([this, alive = std::weak_ptr<int>(alive_)] {
            if (alive.lock()) RunPending();
        });
    }
    return seq;
}

void SqliteWriter::WaitFor(std::uint64_t seq) {
    if (mode_ == Mode::Inline) {
        // Runs everything up to seq and beyond; from inside a write or read it cannot, and does not wait.
        RunPending();
        return;
    }
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return doneSeq_ >= seq; });
}

void SqliteWriter::Post(const char* what, Write write, WriteSync sync) {
    Item item{Kind::Write, what, std::move(write), nullptr, sync, 0};
    Enqueue(std::move(item));
}

void SqliteWriter::Query(const Read& read) {
    WaitFor(Enqueue({Kind::Read, "", {}, &read, WriteSync::Normal, 0}));
}

bool SqliteWriter::Flush() {
    const std::uint64_t seq = Enqueue({Kind::Barrier, "", {}, nullptr, WriteSync::Durable, 0});
    WaitFor(seq);
    std::lock_guard lock(mutex_);
    auto it = barrierResults_.find(seq);
    const bool ok = it != barrierResults_.end() && it->second;
    if (it != barrierResults_.end()) barrierResults_.erase(it);
    return ok;
}

void SqliteWriter::WaitIdle() {
    static const Read nothing = [](Database&) {};
    Query(nothing);
}

WriteStatus SqliteWriter::Status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void SqliteWriter::Loop() {
    std::vector<Item> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
            if (pending_.empty()) return;  // stopping, and nothing is left to write
            batch.swap(pending_);
        }
        RunBatch(batch);
    }
}

void SqliteWriter::RunPending() {
    if (running_) return;
    running_ = true;
    std::vector<Item> batch;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) break;
            batch.swap(pending_);
        }
        RunBatch(batch);
    }
    running_ = false;
}

void SqliteWriter::RunBatch(std::vector<Item>& batch) {
    // Writes up to each read commit together, so a read sees every write queued before it.
    std::size_t begin = 0;
    while (begin < batch.size()) {
        std::size_t end = begin;
        while (end < batch.size() && batch[end].kind != Kind::Read) ++end;
        if (end > begin) Commit(batch, begin, end);
        if (end < batch.size()) (*batch[end++].read)(*db_);
        {
            std::lock_guard lock(mutex_);
            doneSeq_ = batch[end - 1].seq;
        }
        done_.notify_all();
        begin = end;
    }
    batch.clear();
}

void SqliteWriter::UseSync(bool full) {
    if (full == fullSync_) return;
    if (db_->Exec(full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL")) fullSync_ = full;
}

void SqliteWriter::Commit(std::vector<Item>& batch, std::size_t begin, std::size_t end) {
    bool durable = false;
    std::uint64_t writes = 0;
    for (std::size_t i = begin; i < end; ++i) {
        durable = durable || batch[i].sync == WriteSync::Durable;
        if (batch[i].kind == Kind::Write) ++writes;
    }
    if (writes > 0) {
        // Under FULL the commit syncs the log, and with it every NORMAL commit before it.
        UseSync(durable);
        const bool began = db_->Exec("BEGIN");
        std::uint64_t failed = 0;
        const char* firstWhat = nullptr;
        std::string firstError;
        for (std::size_t i = begin; i < end; ++i) {
            Item& item = batch[i];
            if (item.kind != Kind::Write) continue;
            if (began && item.write(*db_)) continue;
            ++failed;
            if (!firstWhat) {
                firstWhat = item.what;
                firstError = db_->ErrorMessage();
            }
        }
        const bool committed = began && db_->Exec("COMMIT");
        if (!committed) {
            std::string reason = firstError.empty() ? db_->ErrorMessage() : firstError;
            if (db_->InTransaction()) db_->Exec("ROLLBACK");
            // Nothing of the batch reached the file.
            Fail(firstWhat ? firstWhat : batch[begin].what, reason, writes);
        } else if (failed > 0) {
            Fail(firstWhat, firstError, failed);
        }
        if (committed) unsynced_ = !durable;
        for (std::size_t i = begin; i < end; ++i) batch[i].write = nullptr;  // captured values go now
    } else if (durable && unsynced_) {
        // Nothing new to write, but NORMAL commits wait in the log: a checkpoint syncs it and the file.
        if (db_->Exec("PRAGMA wal_checkpoint(PASSIVE)")) {
            unsynced_ = false;
        } else {
            Fail("the last writes", db_->ErrorMessage(), 0);
        }
    }
    std::lock_guard lock(mutex_);
    for (std::size_t i = begin; i < end; ++i) {
        if (batch[i].kind != Kind::Barrier) continue;
        barrierResults_[batch[i].seq] = failedSinceBarrier_ == 0;
        failedSinceBarrier_ = 0;
    }
}

void SqliteWriter::Fail(const char* what, const std::string& reason, std::uint64_t count) {
    std::string error = std::string("could not write ") + what + ": " + reason;
    bool sameAsBefore;
    {
        std::lock_guard lock(mutex_);
        status_.failedWrites += count;
        sameAsBefore = status_.lastError == error;
        status_.lastError = error;
        failedSinceBarrier_ += std::max<std::uint64_t>(count, 1);
    }
    // A full disk fails every batch; one line per new reason is enough for the log.
    if (!sameAsBefore) queue_.Post([line = "storage: " + error] { engine::Log::Line(line); });
}

}  // namespace platform
