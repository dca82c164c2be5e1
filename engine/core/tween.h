// engine tweens: a value animated from its current value (read when the tween starts, after its delay) to
// a target over a duration, with an Ease (default OutQuad), a delay, scaled or unscaled time and a
// completion callback. A tween dies with its target object (checked every step; no callback then).
//   engine::TweenTo<float>(obj, [=]{ return m->alpha; }, [=](float v){ m->alpha = v; }, 0.f, 0.3f)
//       .SetEase(engine::Ease::OutBounce).SetDelay(0.2f).SetUnscaled().OnComplete([]{ ... });
// UI and material helpers build on TweenTo (engine/ui, engine/gfx). The getter, setter and completion live
// inside the tween's reused slot (InplaceFunction), so starting a tween allocates nothing once the runner
// has had as many at once before.
#pragma once
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "engine/core/ease.h"
#include "engine/core/inplace_function.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class SceneObject;
class TweenRunner;

enum class TweenStep { Start, Apply };
// Start reads the from-value (the float is unused); Apply writes the value for an eased fraction.
using TweenDrive = InplaceFunction<void(TweenStep, float), 96>;
using TweenCallback = InplaceFunction<void(), 48>;

// A handle to a running tween; setters are ignored once it has ended.
class Tween {
public:
    Tween() = default;
    Tween(TweenRunner* runner, std::uint32_t index, std::uint32_t generation)
        : runner_(runner), index_(index), generation_(generation) {}
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetUnscaled(bool unscaled = true);
    Tween& OnComplete(TweenCallback callback);
    bool active() const;
    // Ends it now; with complete true it first jumps to the end and calls its completion.
    void Kill(bool complete = false);

private:
    TweenRunner* runner_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

class TweenRunner {
public:
    Tween Add(SceneObject* target, float duration, TweenDrive drive);
    void Tick(float scaledDelta, float unscaledDelta);
    // Ends, in one pass, the tweens of every object being removed now.
    void KillRemovedTargets();
    std::size_t activeCount() const;
    void Clear();

private:
    friend class Tween;
    struct Slot {
        std::uint32_t generation = 1;
        bool alive = false;
        bool started = false;
        bool hasTarget = false;
        Ref<SceneObject> target;
        const SceneObject* targetRaw = nullptr;
        float duration = 0, delay = 0, elapsed = 0;
        Ease ease = Ease::OutQuad;
        bool unscaled = false;
        TweenDrive drive;
        TweenCallback complete;
    };
    Slot* Find(std::uint32_t index, std::uint32_t generation);
    void Finish(std::uint32_t index);
    // A deque, so that a slot (and the callable running in it) stays put when a callback adds tweens.
    std::deque<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

template <class T>
inline T TweenLerp(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}
template <>
inline Color TweenLerp<Color>(const Color& a, const Color& b, float t) {
    return Lerp(a, b, t);
}
template <>
inline Quat TweenLerp<Quat>(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, t);
}

// The tween runs in the scene of the target (or the current scene when target is null).
TweenRunner& TweenRunnerFor(SceneObject* target);

template <class T, class Get, class Set>
Tween TweenTo(SceneObject* target, Get get, Set set, T to, float duration) {
    return TweenRunnerFor(target).Add(
        target, duration,
        [get = std::move(get), set = std::move(set), to, from = T{}](TweenStep step, float e) mutable {
            if (step == TweenStep::Start)
                from = get();
            else
                set(TweenLerp<T>(from, to, e));
        });
}

}  // namespace engine
