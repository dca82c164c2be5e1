// The tween runner: slots reused through a free list, each holding its callables in place, so a steady
// stream of tweens allocates nothing.
#include "engine/core/tween.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

// Runs tweens in reusable slots and lets callers steer them through handles. Add fills a slot and
// returns its index and generation; each handle call goes through Find, which rejects a slot that
// has ended or been reused. Tick counts down the delay, has the drive read its start value once,
// then applies eased fractions until the duration is reached. Ending goes through Finish, which
// returns the slot to the free list.
TweenRunner& TweenRunnerFor(SceneObject* target) {
    if (target) return target->scene().tweens();
    return Scene::Current()->tweens();
}

Tween TweenRunner::Add(SceneObject* target, float duration, TweenDrive drive) {
    std::uint32_t index;
    if (free_.empty()) {
        slots_.emplace_back();
        index = static_cast<std::uint32_t>(slots_.size() - 1);
    } else {
        index = free_.back();
        free_.pop_back();
    }
    Slot& s = slots_[index];
    s.alive = true;
    s.started = false;
    s.hasTarget = target != nullptr;
    s.target = target;
    s.targetRaw = target;
    if (target) ++target->tweens_;
    // A negative duration becomes 0, which Tick treats as complete on the first step after the
    // delay.
    s.duration = duration < 0 ? 0 : duration;
    s.delay = 0;
    s.elapsed = 0;
    s.ease = Ease::OutQuad;
    s.unscaled = false;
    s.drive = std::move(drive);
    s.complete = nullptr;
    return Tween(this, index, s.generation);
}

TweenRunner::Slot* TweenRunner::Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    Slot& s = slots_[index];
    return (s.alive && s.generation == generation) ? &s : nullptr;
}

void TweenRunner::Finish(std::uint32_t index) {
    Slot& s = slots_[index];
    if (s.hasTarget) {
        if (SceneObject* t = s.target.get()) --t->tweens_;
    }
    s.alive = false;
    // Makes outstanding handles stale before the slot is reused: a handle with generation 1 finds
    // nothing once the slot is at 2.
    ++s.generation;
    s.drive = nullptr;
    s.complete = nullptr;
    free_.push_back(index);
}

void TweenRunner::Tick(float scaledDelta, float unscaledDelta) {
    // The count is fixed up front, so slots appended by callbacks wait for the next Tick; a new
    // tween that reuses a later slot is still stepped in this pass.
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        if (!slots_[i].alive) continue;
        float dt = 0;
        {
            Slot& s = slots_[i];
            if (s.hasTarget && !s.target) {
                Finish(index);
                continue;
            }
            dt = s.unscaled ? unscaledDelta : scaledDelta;
            if (s.delay > 0) {
                s.delay -= dt;
                if (s.delay > 0) continue;
                // Time left over from the delay counts towards the tween: with 0.05 s of delay
                // left and a 0.08 s step, delay becomes -0.03 and the tween advances 0.03 s.
                dt = -s.delay;
                s.delay = 0;
            }
            if (!s.started) {
                s.started = true;
                if (s.drive) s.drive(TweenStep::Start, 0);
            }
        }
        // the getter may have ended this tween (and a new one taken the slot): only a live, started one goes
        // on
        Slot& s = slots_[i];
        if (!s.alive || !s.started) continue;
        s.elapsed += dt;
        // Zero duration goes straight to 1, which avoids the division; the cap keeps a late frame
        // from running past the end.
        const float t = s.duration > 0 ? std::min(s.elapsed / s.duration, 1.0f) : 1.0f;
        if (s.drive) s.drive(TweenStep::Apply, EvaluateEase(s.ease, t));
        if (t >= 1.0f) {
            // The callback is moved out and the slot freed before the call, so the callback sees
            // this tween as ended and may start another, which can take this same slot.
            TweenCallback complete = std::move(slots_[i].complete);
            Finish(index);
            if (complete) complete();
        }
    }
}

// Needs removing_ to be set on the batch beforehand. Completion callbacks are dropped, not called.
void TweenRunner::KillRemovedTargets() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.alive || !s.hasTarget) continue;
        const SceneObject* t = s.target.get();
        if (!t || t->removing_) Finish(static_cast<std::uint32_t>(i));
    }
}

std::size_t TweenRunner::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.alive; }));
}

void TweenRunner::Clear() {
    slots_.clear();
    free_.clear();
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = runner_ ? runner_->Find(index_, generation_) : nullptr) s->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // On a tween already under way this pauses it: elapsed is kept and progress resumes when the
    // delay runs out.
    if (auto* s = runner_ ? runner_->Find(index_, generation_) : nullptr) s->delay = seconds;
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto* s = runner_ ? runner_->Find(index_, generation_) : nullptr) s->unscaled = unscaled;
    return *this;
}
Tween& Tween::OnComplete(TweenCallback callback) {
    if (auto* s = runner_ ? runner_->Find(index_, generation_) : nullptr) s->complete = std::move(callback);
    return *this;
}
bool Tween::active() const {
    return runner_ && runner_->Find(index_, generation_) != nullptr;
}

void Tween::Kill(bool complete) {
    auto* s = runner_ ? runner_->Find(index_, generation_) : nullptr;
    if (!s) return;
    if (complete) {
        // A tween killed before its first step has not read its start value yet, and the drive
        // needs that before any Apply.
        if (!s->started) {
            s->started = true;
            if (s->drive) s->drive(TweenStep::Start, 0);
        }
        // The drive runs caller code that may end this tween, so the slot is looked up again after
        // each call instead of trusting the old pointer.
        s = runner_->Find(index_, generation_);
        if (!s) return;
        // Passes 1 directly, without going through the ease.
        if (s->drive) s->drive(TweenStep::Apply, 1.0f);
        s = runner_->Find(index_, generation_);
        if (!s) return;
        TweenCallback done = std::move(s->complete);
        runner_->Finish(index_);
        if (done) done();
    } else {
        runner_->Finish(index_);
    }
}

}  // namespace engine
