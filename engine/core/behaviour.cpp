// Behaviour helpers that need the scene.
#include "engine/core/behaviour.h"

#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

Scene& Behaviour::scene() const {
    return object_->scene();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // The handle is also empty once the behaviour is destroyed or before it has an object; object_
    // must be tested before it is dereferenced.
    if (destroyed_ || !object_ || !object_->activeInHierarchy()) return {};
    return scene().routines().Start(*this, std::move(routine));
}

void Behaviour::StopAllRoutines() {
    scene().routines().KillOwnedBy(this);
}

}  // namespace engine
