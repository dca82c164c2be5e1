// A template that rebuilds an existing object tree: names, local placement, active flags and mesh
// renderers of every object under it. The belt uses it to copy its first track piece until the engine can
// copy any component.
#pragma once
#include "engine/core/core.h"

// The source must stay alive until the template has been spawned (it is read during the spawn).
engine::Template ObjectTreeCopy(const engine::SceneObject& source);
