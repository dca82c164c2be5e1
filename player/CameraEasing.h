// Per-frame easing used by the camera rig: a value moves a fixed fraction of the remaining way toward its
// goal each frame, so the follow speed depends on the frame rate (the rig is tuned for 45 fps).
#pragma once
#include "engine/core/math.h"

namespace engine {
class Node;
}

// a + (b - a) * f.
engine::Vec3 EaseToward(const engine::Vec3& a, const engine::Vec3& b, float f);
// Component-wise blend of two rotations by f, then normalised (not spherical). The goal is taken on the
// same hemisphere as the start, since q and -q are one rotation and blending across would pass near zero.
engine::Quat BlendRotationToward(const engine::Quat& a, const engine::Quat& b, float f);

void EaseLocalPosition(engine::Node* node, const engine::Vec3& goal, float f);
void EaseLocalRotation(engine::Node* node, const engine::Quat& goal, float f);
