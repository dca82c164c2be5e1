// Removal helpers for the rails area. The scene cannot yet take a tree and one of its own descendants in
// the same removal pass, so nothing here queues an object whose tree is already going, and the owners that
// check every frame (rails, juggernauts) wait a frame while something under them is going.
#pragma once
#include "engine/core/core.h"

namespace rails {

// Queues o for removal at the end of the frame, unless o or a node above it is already queued.
void Remove(engine::SceneObject* o);

// True when something under n (not n itself) is queued for removal this frame.
bool HasDoomedDescendant(const engine::Node& n);

}  // namespace rails
