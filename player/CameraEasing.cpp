// Per-frame easing of positions and rotations for the camera rig.
#include "player/CameraEasing.h"

#include "engine/core/node.h"

engine::Vec3 EaseToward(const engine::Vec3& a, const engine::Vec3& b, float f) {
    return a + (b - a) * f;
}

engine::Quat BlendRotationToward(const engine::Quat& a, const engine::Quat& b, float f) {
    engine::Quat goal = glm::dot(a, b) < 0 ? -b : b;
    engine::Quat blended(a.w + (goal.w - a.w) * f, a.x + (goal.x - a.x) * f, a.y + (goal.y - a.y) * f,
                         a.z + (goal.z - a.z) * f);
    const float len = glm::length(blended);
    if (len < 1e-6f) return goal;  // only when both inputs are degenerate; keep a valid rotation
    return blended / len;
}

void EaseLocalPosition(engine::Node* node, const engine::Vec3& goal, float f) {
    if (node) node->SetLocalPosition(EaseToward(node->localPosition(), goal, f));
}

void EaseLocalRotation(engine::Node* node, const engine::Quat& goal, float f) {
    if (node) node->SetLocalRotation(BlendRotationToward(node->localRotation(), goal, f));
}
