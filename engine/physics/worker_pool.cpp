#include "engine/physics/worker_pool.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#ifdef __linux__
#include <sched.h>
#endif

namespace engine {
namespace {

thread_local int t_slot = 0;
thread_local int t_depth = 0;  // > 0 while this thread runs chunks of a job

// Past a handful of threads the hand-offs cost more than the physics' parallel stages give back.
constexpr int kMostWorkers = 6;

std::mutex g_sharedMutex;
std::unique_ptr<WorkerPool> g_shared;

}  // namespace

WorkerPool::WorkerPool(int workers) {
#ifdef TRUNDLO_NO_THREADS
    workers = 0;  // a build without threads runs every range on its caller
#endif
    threads_.reserve(static_cast<std::size_t>(std::max(0, workers)));
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this, i] { WorkerLoop(i + 1); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(wake_);
        stopping_ = true;
    }
    wakeUp_.notify_all();
    for (std::thread& t : threads_) t.join();
}

int WorkerPool::Slot() {
    return t_slot;
}

int WorkerPool::SumGrain(int count, int grain) {
    grain = std::max(grain, 1);
    if ((count + grain - 1) / grain > kMaxSumChunks) grain = (count + kMaxSumChunks - 1) / kMaxSumChunks;
    return grain;
}

void WorkerPool::Run(int begin, int end, int grain, Call call, void* ctx) {
    if (end <= begin) return;
    grain = std::max(grain, 1);
    const int chunks = (end - begin + grain - 1) / grain;
    // Alone, nested in a chunk, or while another thread's job runs: the whole range here, in order.
    const bool inline_ = threads_.empty() || chunks == 1 || t_depth > 0 || !dispatch_.try_lock();
    if (inline_) {
        ++t_depth;
        for (int b = begin; b < end; b += grain) call(ctx, b, std::min(end, b + grain), t_slot);
        --t_depth;
        return;
    }
    {
        std::unique_lock<std::mutex> lock(wake_);
        // A worker late for the last job may still be leaving it; the job's fields are its until it has.
        allDone_.wait(lock, [this] { return busyWorkers_ == 0; });
        call_ = call;
        ctx_ = ctx;
        begin_ = begin;
        end_ = end;
        grain_ = grain;
        chunks_ = chunks;
        nextChunk_.store(0, std::memory_order_relaxed);
        doneChunks_.store(0, std::memory_order_relaxed);
        ++generation_;
    }
    wakeUp_.notify_all();
    ++t_depth;
    RunChunks(t_slot);
    --t_depth;
    {
        std::unique_lock<std::mutex> lock(wake_);
        allDone_.wait(lock, [this] { return doneChunks_.load(std::memory_order_acquire) == chunks_; });
    }
    dispatch_.unlock();
}

void WorkerPool::RunChunks(int slot) {
    for (;;) {
        const int i = nextChunk_.fetch_add(1, std::memory_order_relaxed);
        if (i >= chunks_) return;
        const int b = begin_ + i * grain_;
        call_(ctx_, b, std::min(end_, b + grain_), slot);
        if (doneChunks_.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks_) {
            std::lock_guard<std::mutex> lock(wake_);
            allDone_.notify_all();
        }
    }
}

void WorkerPool::WorkerLoop(int slot) {
    t_slot = slot;
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(wake_);
    for (;;) {
        wakeUp_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        ++busyWorkers_;
        lock.unlock();
        ++t_depth;
        RunChunks(slot);
        --t_depth;
        lock.lock();
        if (--busyWorkers_ == 0) allDone_.notify_all();
    }
}

int WorkerPool::WorkersFor(unsigned cores) {
    // One core for the frame thread and one for the graphics driver; the rest, up to a few, for the physics.
    if (cores <= 2) return 0;
    return std::min(static_cast<int>(cores) - 2, kMostWorkers);
}

int WorkerPool::DefaultWorkers() {
    if (const char* env = std::getenv("TRUNDLO_PHYSICS_WORKERS")) {
        char* endp = nullptr;
        const long n = std::strtol(env, &endp, 10);
        if (endp != env && *endp == '\0' && n >= 0) return static_cast<int>(std::min<long>(n, 64));
    }
    unsigned cores = std::thread::hardware_concurrency();
#ifdef __linux__
    // The cores this process may run on (taskset, a container's share), not all the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return WorkersFor(cores);
}

WorkerPool& WorkerPool::Shared() {
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    if (!g_shared) g_shared = std::make_unique<WorkerPool>(DefaultWorkers());
    return *g_shared;
}

void WorkerPool::SetSharedWorkers(int workers) {
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    g_shared.reset();
    g_shared = std::make_unique<WorkerPool>(workers < 0 ? DefaultWorkers() : workers);
}

}  // namespace engine
