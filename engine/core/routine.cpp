// The routine scheduler: resumes coroutines whose wait is over and frees those that ended or whose owner
// went away. Frames are destroyed only when no routine is running, so a routine may end its own owner.
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

namespace detail {
std::uint64_t CurrentFrame() {
    return Time::frameCount();
}
}  // namespace detail

// The coroutine machinery calls this inside its own catch, so the bare throw picks the exception
// up again to learn its type. Returning normally leads to the final suspend: the scheduler sees
// done() and ends the routine like one that finished.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Line(std::string("A routine ended with an error: ") + e.what());
    } catch (...) {
        Log::Line("A routine ended with an unknown error");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool RoutineHandle::running() const {
    return scheduler_ && scheduler_->IsRunning(id_);
}
void RoutineHandle::Stop() {
    if (scheduler_) scheduler_->Stop(id_);
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const std::uint64_t id = nextId_++;
    entries_.push_back(Entry{h, Ref<Behaviour>(&owner), &owner, id});
    ++owner.routines_;
    // Kept as an index, not a reference: the routine may start others while it runs, and the
    // growing vector would move its entries. No sweep shifts them meanwhile, since running_ is
    // above zero.
    const std::size_t index = entries_.size() - 1;
    ++running_;
    h.resume();
    --running_;
    if (h.done()) End(entries_[index]);
    if (running_ == 0) Sweep();
    return RoutineHandle(this, id);
}

// Clears the old wait before resuming, so that only what the body awaits next remains. The handle
// is copied first because e may dangle once the body starts another routine.
bool RoutineScheduler::Resume(Entry& e) {
    Routine::Handle h = e.handle;
    h.promise().wait = WaitKind::None;
    h.promise().until = nullptr;
    ++running_;
    h.resume();
    --running_;
    return !h.done();
}

void RoutineScheduler::TickFrameWaits(float scaledDelta, float unscaledDelta) {
    const std::uint64_t frame = Time::frameCount();
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (entries_[i].killed) continue;
        if (!entries_[i].owner) {
            End(entries_[i]);
            continue;
        }
        auto& p = entries_[i].handle.promise();
        // A wait begun in frame 10 is first counted in frame 11: 0.05 s at 0.02 s a frame goes
        // 0.03, 0.01, -0.01 and resumes in frame 13.
        if (p.sinceFrame >= frame) continue;  // began waiting this frame
        bool ready = false;
        switch (p.wait) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::Seconds:
                p.remaining -= scaledDelta;
                ready = p.remaining <= 1e-6f;
                break;
            case WaitKind::Realtime:
                p.remaining -= unscaledDelta;
                ready = p.remaining <= 1e-6f;
                break;
            case WaitKind::Until:
                ready = !p.until || p.until();
                break;
            default:
                break;
        }
        if (!ready || entries_[i].killed) continue;
        if (!Resume(entries_[i])) End(entries_[i]);
    }
    Sweep();
}

// Has no sinceFrame test, so a wait begun earlier in this frame ends in it. Each entry is visited
// once: a routine that awaits the token again here resumes in the next frame.
void RoutineScheduler::TickEndOfFrame() {
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (entries_[i].killed) continue;
        if (!entries_[i].owner) {
            End(entries_[i]);
            continue;
        }
        if (entries_[i].handle.promise().wait != WaitKind::EndOfFrame) continue;
        if (!Resume(entries_[i])) End(entries_[i]);
    }
    Sweep();
}

// Only marks the entry; Sweep frees the frame. The early return keeps ended_ and the owner's
// routines_ exact when several paths end one routine, and KillOwnedBy relies on that count to skip
// its scan.
void RoutineScheduler::End(Entry& e) {
    if (e.killed) return;
    e.killed = true;
    ++ended_;
    if (Behaviour* owner = e.owner.get()) --owner->routines_;
}

void RoutineScheduler::KillOwnedByRemoved() {
    for (auto& e : entries_) {
        if (e.killed) continue;
        const Behaviour* owner = e.owner.get();
        if (!owner || owner->onDestroyCalled_) End(e);
    }
}

void RoutineScheduler::KillOwnedBy(const Behaviour* owner) {
    // Most removed behaviours never started a routine: no scan of every routine for them.
    if (owner->routines_ == 0) return;
    for (auto& e : entries_) {
        if (e.ownerRaw == owner) End(e);
    }
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
    for (const auto& e : entries_) {
        if (e.id == id) return !e.killed;
    }
    return false;
}

// A routine may stop itself: running_ is then above zero, so its body goes on to its next wait and
// a later Sweep destroys it.
void RoutineScheduler::Stop(std::uint64_t id) {
    for (auto& e : entries_) {
        if (e.id == id) End(e);
    }
    if (running_ == 0) Sweep();
}

void RoutineScheduler::Sweep() {
    // Nothing ended since the last sweep: nothing to free (starting many routines in one frame must not
    // walk every routine each time).
    if (running_ != 0 || ended_ == 0) return;
    ended_ = 0;
    // Keeps the survivors in order: of A, B (killed), C, B's frame is destroyed, C moves to place
    // 1 and the tail from w = 2 is erased.
    std::size_t w = 0;
    for (std::size_t r = 0; r < entries_.size(); ++r) {
        if (entries_[r].killed) {
            entries_[r].handle.destroy();
        } else {
            if (w != r) entries_[w] = std::move(entries_[r]);
            ++w;
        }
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(w), entries_.end());
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) End(e);
    // Forced to zero so that Sweep cannot decline. Clear must therefore be called from outside any
    // routine, as a running frame cannot be destroyed.
    running_ = 0;
    Sweep();
}

}  // namespace engine
