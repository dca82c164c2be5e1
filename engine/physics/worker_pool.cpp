#include "engine/physics/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>

#ifdef __linux__
#include <sched.h>
#endif

namespace engine {
namespace {

thread_local int t_slot = 0;
thread_local int t_depth = 0;  // > 0 while this thread runs chunks of a job

// The debris a step shares out is a few megabytes that every extra core has to pull into its own cache:
// past a few threads that costs more than the extra hands give back.
constexpr int kMostWorkers = 3;

std::atomic<bool> g_countCriticalPath{false};
std::atomic<double> g_criticalPathExtraMs{0};

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

std::mutex g_sharedMutex;
std::unique_ptr<WorkerPool> g_shared;

}  // namespace

WorkerPool::WorkerPool(int workers) {
#ifdef TRUNDLO_NO_THREADS
    workers = 0;  // a build without threads runs every range on its caller
#endif
    threads_.reserve(static_cast<std::size_t>(std::max(0, workers)));
    workerMs_.assign(static_cast<std::size_t>(std::max(0, workers)), 0.0);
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

namespace {

// How long a thread that runs out of work keeps looking before it sleeps: a sleeping thread costs a system
// call to wake (tens of microseconds on a busy machine), while a spinning one takes a core from whatever
// else would run there, so the spin is short.
constexpr auto kSpin = std::chrono::microseconds(20);

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until done() holds or kSpin has passed; whether it held.
template <class Done>
bool SpinFor(Done done) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (int i = 0;; ++i) {
        if (done()) return true;
        Pause();
        if ((i & 63) == 63 && std::chrono::steady_clock::now() > until) return done();
    }
}

}  // namespace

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
    bool wake;
    {
        std::unique_lock<std::mutex> lock(wake_);
        // A worker late for the last job may still be leaving it; the job's fields are its until it has.
        if (busyWorkers_ > 0) {
            callerWaiting_ = true;
            allDone_.wait(lock, [this] { return busyWorkers_ == 0; });
            callerWaiting_ = false;
        }
        call_ = call;
        ctx_ = ctx;
        begin_ = begin;
        end_ = end;
        grain_ = grain;
        chunks_ = chunks;
        nextChunk_.store(0, std::memory_order_relaxed);
        doneChunks_.store(0, std::memory_order_relaxed);
        generation_.store(generation_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        wake = sleepers_ > 0;
    }
    if (wake) wakeUp_.notify_all();
    sharedCalls_.fetch_add(1, std::memory_order_relaxed);
    const bool timed = g_countCriticalPath.load(std::memory_order_relaxed);
    const double cpu0 = timed ? ThreadCpuMs() : 0;
    ++t_depth;
    RunChunks(t_slot);
    --t_depth;
    const double callerMs = timed ? ThreadCpuMs() - cpu0 : 0;
    if (!SpinFor([this] { return doneChunks_.load(std::memory_order_acquire) == chunks_; })) {
        std::unique_lock<std::mutex> lock(wake_);
        callerWaiting_ = true;
        allDone_.wait(lock, [this] { return doneChunks_.load(std::memory_order_acquire) == chunks_; });
        callerWaiting_ = false;
    }
    if (timed) {
        std::unique_lock<std::mutex> lock(wake_);
        callerWaiting_ = true;
        allDone_.wait(lock, [this] { return busyWorkers_ == 0; });
        callerWaiting_ = false;
        double longest = callerMs;
        for (double& ms : workerMs_) longest = std::max(longest, std::exchange(ms, 0.0));
        // (atomic<double>::fetch_add is missing from the browser build's library)
        double had = g_criticalPathExtraMs.load(std::memory_order_relaxed);
        while (!g_criticalPathExtraMs.compare_exchange_weak(had, had + (longest - callerMs))) {
        }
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
            if (callerWaiting_) allDone_.notify_all();
        }
    }
}

void WorkerPool::WorkerLoop(int slot) {
    t_slot = slot;
    std::uint64_t seen = 0;
    auto fresh = [&] {
        return generation_.load(std::memory_order_acquire) != seen ||
               stopping_.load(std::memory_order_relaxed);
    };
    for (;;) {
        const bool spun = SpinFor(fresh);
        std::unique_lock<std::mutex> lock(wake_);
        if (!spun) {
            ++sleepers_;
            wakeUp_.wait(lock, fresh);
            --sleepers_;
        }
        if (stopping_.load(std::memory_order_relaxed)) return;
        if (generation_.load(std::memory_order_relaxed) == seen) continue;
        seen = generation_.load(std::memory_order_relaxed);
        ++busyWorkers_;
        lock.unlock();
        const bool timed = g_countCriticalPath.load(std::memory_order_relaxed);
        const double cpu0 = timed ? ThreadCpuMs() : 0;
        ++t_depth;
        RunChunks(slot);
        --t_depth;
        const double ms = timed ? ThreadCpuMs() - cpu0 : 0;
        lock.lock();
        workerMs_[static_cast<std::size_t>(slot - 1)] += ms;
        if (--busyWorkers_ == 0 && callerWaiting_) allDone_.notify_all();
    }
}

void WorkerPool::CountCriticalPath(bool on) {
    g_countCriticalPath.store(on);
}

double WorkerPool::CriticalPathExtraMs() {
    return g_criticalPathExtraMs.load();
}

int WorkerPool::WorkersFor(unsigned cores) {
    // One core for the frame thread and one for the graphics driver; the rest, up to a few, for the physics.
    if (cores <= 2) return 0;
    return std::min(static_cast<int>(cores) - 2, kMostWorkers);
}

int WorkerPool::WorkersFrom(const char* setting, unsigned cores) {
    if (!setting) return 0;
    if (std::strcmp(setting, "auto") == 0) return WorkersFor(cores);
    char* endp = nullptr;
    const long n = std::strtol(setting, &endp, 10);
    if (endp == setting || *endp != '\0' || n < 0) return 0;
    return static_cast<int>(std::min<long>(n, 64));
}

int WorkerPool::DefaultWorkers() {
    unsigned cores = std::thread::hardware_concurrency();
#ifdef __linux__
    // The cores this process may run on (taskset, a container's share), not all the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return WorkersFrom(std::getenv("TRUNDLO_PHYSICS_WORKERS"), cores);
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
