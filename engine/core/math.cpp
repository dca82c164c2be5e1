// Colour blending and the Euler-angle conventions (z, then x, then y; degrees in [0, 360)).
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Blends and compares floats and colours, and converts rotations between quaternions and Euler
// degrees. EulerFromQuat reads its angles out of the matrix that QuatFromEuler's rotation order
// produces, so the two must change together. No function here keeps state.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
bool Approximately(float a, float b, float epsilon) {
    return std::fabs(a - b) <= epsilon;
}

Quat QuatFromEuler(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    // The rightmost factor turns a vector first.
    return qy * qx * qz;
}

namespace {
// fmod keeps the sign, so -30 becomes 330; 359.99995 snaps to 0.
float Wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 360.0f - 1e-4f) w = 0;
    return w;
}
}  // namespace

Vec3 EulerFromQuat(const Quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; R = Ry * Rx * Rz
    const float r12 = m[2][1];
    // Rounding can push this just past 1, where asin returns NaN.
    const float sx = std::clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // At x = 90 or -90, y and z turn about one axis, so y takes both: (90, 50, 20) reads back
        // as (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat QuatLookRotation(const Vec3& direction, const Vec3& up) {
    const float len = glm::length(direction);
    if (len < 1e-6f) return QuatIdentity();
    const Vec3 f = direction / len;
    Vec3 r = glm::cross(up, f);
    // An up parallel to the direction gives no right axis, so another axis replaces it.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1) == f ? Vec3(0, 1, 0) : Vec3(0, 0, 1), f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
