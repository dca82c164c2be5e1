// engine::Routine: a timed routine written as a C++20 coroutine and started by a behaviour:
//   engine::Routine Foo::Blink() { while (true) { Toggle(); co_await engine::WaitSeconds{0.5f}; } }
//   StartRoutine(Blink());
// It runs at once up to its first wait. Waits: NextFrame (step 7 of the next frame), WaitSeconds (scaled
// time, frozen at time scale 0), WaitSecondsRealtime (unscaled), WaitUntil (checked each frame in step 7),
// WaitEndOfFrame (step 9 of this frame; one token may be awaited any number of times). A routine ends for
// good when its behaviour's object is destroyed or deactivated; its frame is freed, locals destroyed.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/object.h"

namespace engine {

class Behaviour;

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, Realtime, Until, EndOfFrame };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float remaining = 0;
        std::uint64_t sinceFrame = 0;
        std::function<bool()> until;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Blinks, fades and waits start all the time: their frames reuse storage.
        static void* operator new(std::size_t size) { return BlockPool::Take(size); }
        static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Give(p, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine frame over (the scheduler owns it from then on).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

namespace detail {
std::uint64_t CurrentFrame();
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::NextFrame;
        h.promise().sinceFrame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().remaining = seconds;
        h.promise().sinceFrame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

struct WaitSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Realtime;
        h.promise().remaining = seconds;
        h.promise().sinceFrame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().until = std::move(condition);
        h.promise().sinceFrame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

// The reusable end-of-frame token.
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::EndOfFrame;
        h.promise().sinceFrame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

// A started routine; Stop ends it for good. Reads done once the routine finished or was ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(class RoutineScheduler* s, std::uint64_t id) : scheduler_(s), id_(id) {}
    bool running() const;
    void Stop();

private:
    class RoutineScheduler* scheduler_ = nullptr;
    std::uint64_t id_ = 0;
};

// Owned by the scene. Steps 7 (frame and time waits) and 9 (end-of-frame waits) call Tick.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Behaviour& owner, Routine routine);
    void TickFrameWaits(float scaledDelta, float unscaledDelta);
    void TickEndOfFrame();
    void KillOwnedBy(const Behaviour* owner);
    // Ends, in one pass, the routines of every behaviour being removed now (its OnDestroy has run).
    void KillOwnedByRemoved();
    bool IsRunning(std::uint64_t id) const;
    void Stop(std::uint64_t id);
    void Clear();
    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        Routine::Handle handle;
        Ref<Behaviour> owner;
        const Behaviour* ownerRaw;
        std::uint64_t id;
        bool killed = false;
    };
    bool Resume(Entry& e);  // false when finished
    void End(Entry& e);     // marks it killed, once
    void Sweep();

    std::vector<Entry> entries_;
    std::size_t ended_ = 0;  // entries killed since the last sweep
    std::uint64_t nextId_ = 1;
    int running_ = 0;
};

}  // namespace engine
