// engine::SceneSystem: a subsystem that the scene steps at its fixed places in the frame (physics, UI
// pointer dispatch, visual simulation, rendering). Systems are owned by the scene and found by type, so a
// component reaches its world with scene().GetSystem<PhysicsWorld>().
#pragma once
#include <cstdint>

namespace engine {

class Scene;
class SceneObject;
class Behaviour;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Step 3: fixed physics steps for this frame's scaled time; contact events are dispatched here.
    virtual void Physics(Scene&) {}
    // Step 4: pointer events to behaviours.
    virtual void Dispatch(Scene&) {}
    // Step 7, after routines and tweens: particles and other visual simulation.
    virtual void Simulate(Scene&) {}
    // Step 8: draw (window only).
    virtual void Render(Scene&) {}
    // Step 10: a behaviour is about to be removed (after its OnDestroy). Forget every pointer to it.
    virtual void OnRemove(Behaviour&) {}
    // Step 10: after a batch of OnRemove calls, before any of those behaviours is freed; a system that only
    // marks in OnRemove compacts its lists here, once per batch rather than once per behaviour.
    virtual void EndRemove() {}

    // A system that sets this hears OnRemove only for the behaviours it marked with Hold when it took them
    // in, so the flush skips every other behaviour without a call (most removed behaviours belong to no
    // system). It must Hold everything it keeps a pointer to. Without it a system hears of every removal.
    static constexpr bool kRemovesOnlyHeld = false;

protected:
    inline void Hold(Behaviour& b) const;  // defined in behaviour.h

private:
    friend class Scene;
    // This system's bit in Behaviour::heldBy_, given by the scene when the system is added (0: none free,
    // so it hears every removal).
    std::uint8_t holdBit_ = 0;
};

}  // namespace engine
