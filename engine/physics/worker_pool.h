// engine::WorkerPool: a fixed set of worker threads, made once, that split a range of indices with the
// calling thread. The range is cut into chunks whose bounds depend only on the range and the grain, never on
// how many threads there are or which one ran what, so work that writes only its own chunk's data gives the
// same result with any number of workers. Idle workers sleep on a condition variable (a title screen burns
// no CPU); a call made while the pool is busy (from inside a chunk, or from another thread) runs its whole
// range on its own thread. A call returns only when every chunk has run, so nothing can be pending when the
// pool is destroyed.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine {

class WorkerPool {
public:
    // Chunks of one ParallelSum: a range is cut into at most this many, so their partial sums fit in the
    // pool's own table (no allocation per call).
    static constexpr int kMaxSumChunks = 256;

    explicit WorkerPool(int workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int workers() const { return static_cast<int>(threads_.size()); }
    // Threads that can run chunks at once: the workers and the caller.
    int slots() const { return workers() + 1; }
    // Calls whose chunks were offered to the workers (not run whole on the calling thread).
    std::uint64_t sharedCalls() const { return sharedCalls_.load(std::memory_order_relaxed); }

    // Calls body(chunkBegin, chunkEnd) for chunks of [begin, end) of grain indices (the last may be
    // shorter), each exactly once, on the workers and the calling thread.
    template <class Body>
    void ParallelFor(int begin, int end, int grain, Body&& body) {
        using B = std::remove_reference_t<Body>;
        Run(
            begin, end, grain, [](void* ctx, int b, int e, int) { (*static_cast<B*>(ctx))(b, e); },
            const_cast<void*>(static_cast<const void*>(&body)));
    }

    // The sum of body(chunkBegin, chunkEnd) over the range. The chunk sums are added in chunk order, so the
    // total is the same whatever ran where. The grain grows when the range would make more than
    // kMaxSumChunks chunks.
    template <class Body>
    double ParallelSum(int begin, int end, int grain, Body&& body) {
        if (end <= begin) return 0;
        grain = SumGrain(end - begin, grain);
        using B = std::remove_reference_t<Body>;
        struct Ctx {
            B* body;
            double* sums;
            int begin, grain;
        };
        double local[kMaxSumChunks];
        Ctx ctx{&body, local, begin, grain};
        Run(
            begin, end, grain,
            [](void* c, int b, int e, int) {
                auto& x = *static_cast<Ctx*>(c);
                x.sums[(b - x.begin) / x.grain] = static_cast<double>((*x.body)(b, e));
            },
            &ctx);
        double total = 0;
        const int chunks = (end - begin + grain - 1) / grain;
        for (int i = 0; i < chunks; ++i) total += local[i];
        return total;
    }

    // The slot of the calling thread while it runs a chunk of this pool: 0 for the caller, 1..workers() for
    // the workers; 0 on any thread outside the pool. Lets a chunk pick scratch storage of its own thread.
    static int Slot();

    // The pool the physics uses, made on first use, with DefaultWorkers() workers.
    static WorkerPool& Shared();
    // Remakes the shared pool with this many workers (negative: DefaultWorkers() again). Only while
    // nothing uses it: tests and benchmarks call it between worlds.
    static void SetSharedWorkers(int workers);
    // The machine's choice for this many cores: one is left for the frame thread and one for the graphics
    // driver, and two or fewer give no worker.
    static int WorkersFor(unsigned cores);
    // From the TRUNDLO_PHYSICS_WORKERS setting: a count, or "auto" for the machine's choice. Unset (or not
    // understood) it is none: measured on a shared 15-core machine, handing the chain reaction's stages to
    // workers made its frames longer (see docs/physics.md), so the physics stays on the frame thread until
    // it is asked for.
    static int WorkersFrom(const char* setting, unsigned cores);
    // WorkersFrom the environment and the cores this process may run on.
    static int DefaultWorkers();

    // For benchmarks on a shared machine, where a worker another process holds off its core makes wall
    // time meaningless: when on, each parallel call adds up how much longer the busiest thread's CPU time
    // in it was than the caller's own. A frame thread's CPU time plus what this grew by during the frame is
    // the frame's length with a free core for each worker.
    static void CountCriticalPath(bool on);
    static double CriticalPathExtraMs();

private:
    using Call = void (*)(void* ctx, int begin, int end, int slot);
    void Run(int begin, int end, int grain, Call call, void* ctx);
    static int SumGrain(int count, int grain);
    void WorkerLoop(int slot);
    void RunChunks(int slot);

    std::vector<std::thread> threads_;
    std::mutex dispatch_;  // held by the thread whose job the pool runs

    // The job: set under wake_ before the generation is bumped.
    std::mutex wake_;
    std::condition_variable wakeUp_;
    std::condition_variable allDone_;
    std::atomic<std::uint64_t> generation_{0};  // written under wake_; read without it by spinning workers
    std::atomic<bool> stopping_{false};
    int sleepers_ = 0;            // workers asleep on wakeUp_
    bool callerWaiting_ = false;  // the caller asleep on allDone_
    Call call_ = nullptr;
    void* ctx_ = nullptr;
    int begin_ = 0, end_ = 0, grain_ = 1, chunks_ = 0;
    std::atomic<int> nextChunk_{0};
    std::atomic<int> doneChunks_{0};
    std::atomic<std::uint64_t> sharedCalls_{0};
    int busyWorkers_ = 0;           // workers that took the current job and have not yet let go of it
    std::vector<double> workerMs_;  // by worker: CPU time in chunks of the current job, when counted
};

}  // namespace engine
