// Shared math types: glm vectors and quaternions, an RGBA colour, Euler angles in degrees.
// Axes: x right, y up, z forward (the world scrolls toward the cart along -z).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(const Color&, const Color&) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

Color Lerp(const Color& a, const Color& b, float t);  // unclamped
float Clamp01(float v);
float LerpUnclamped(float a, float b, float t);
bool Approximately(float a, float b, float epsilon = 1e-5f);

inline constexpr Quat QuatIdentity() {
    return Quat(1, 0, 0, 0);
}
// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat QuatFromEuler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), inverse of QuatFromEuler.
Vec3 EulerFromQuat(const Quat& q);
// Rotation whose forward (+z) looks along direction, with the given up.
Quat QuatLookRotation(const Vec3& direction, const Vec3& up = Vec3(0, 1, 0));

}  // namespace engine
