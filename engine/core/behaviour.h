// engine::Behaviour: the base of every component on a scene object (game controllers and engine data
// components alike). The scene calls the hooks in the frame order of docs/architecture.md:
//   Awake      once, on creation: during Spawn after the whole spawned tree is built and wired, or at
//              once for a component added outside a spawn. Runs whether or not the object is active.
//   Start      once, before the first Update, in the frame after creation (objects spawned during
//              Update get Start and their first Update in the next frame). Waits while inactive.
//   Update     every frame while enabled and the object is active in the hierarchy.
//   OnTriggerEnter / OnCollisionEnter   after a physics step, for pairs that began touching in it.
//   OnPointerDown / OnPointerUp         UI pointer dispatch (up goes to the element that took the down).
//   OnFocus    app focus lost (false) or gained (true), to every active behaviour.
//   OnDestroy  at the end of the frame in which the object (or this component) was destroyed.
// A hook may spawn and destroy freely: spawned objects join next frame, destruction is deferred.
#pragma once
#include <coroutine>
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/pointer_event.h"
#include "engine/core/scene_system.h"

namespace engine {

class SceneObject;
class Node;
class Scene;
class Routine;
class RoutineHandle;
class BoxCollider;  // engine/physics
struct Collision;   // engine/physics

class Behaviour : public Object {
public:
    Behaviour() = default;
    ~Behaviour() override = default;

    SceneObject& sceneObject() const { return *object_; }
    inline Node& node() const;  // defined in scene_object.h
    Scene& scene() const;

    bool enabled = true;
    // Enabled and its object active in the hierarchy (a destroyed one keeps running to the end of the frame).
    inline bool isActiveAndEnabled() const;  // defined in scene_object.h
    // Destroy was called on this component (its object's own flag tells about the object).
    bool isDestroyed() const { return destroyed_; }

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnTriggerEnter(BoxCollider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
    virtual void OnFocus(bool /*focused*/) {}
    virtual void OnDestroy() {}

    // Copies this component onto another object (for Scene::Instantiate) and returns the copy; components
    // that hold only wiring to their own tree return nullptr and are left out of copies.
    virtual Behaviour* CloneOnto(SceneObject& /*target*/) const { return nullptr; }

    // Runs the routine at once up to its first wait. The routine ends for good when this behaviour's object
    // is destroyed or deactivated. Starting one on an inactive object does nothing (returns an empty handle).
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

private:
    friend class Scene;
    friend class SceneObject;
    friend class RoutineScheduler;
    friend class SceneSystem;
    SceneObject* object_ = nullptr;
    std::uint32_t routines_ = 0;  // routines started by this behaviour and not known to have ended
    std::uint32_t listSlot_ = 0;  // its places in the scene's lists of every behaviour and of updaters
    std::uint32_t updateSlot_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool onDestroyCalled_ = false;
    bool wantsUpdate_ = false;
    bool wantsStart_ = false;
    std::uint8_t heldBy_ = 0;  // bits of the systems that hold a pointer to it (SceneSystem::Hold)
};

inline void SceneSystem::Hold(Behaviour& b) const {
    b.heldBy_ |= holdBit_;
}

}  // namespace engine
