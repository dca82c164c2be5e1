// engine::Camera: a perspective view from its node (looking along the node's +z, y up). Projects world
// points to window pixels with the window size in engine::Screen, so it works headless. Several cameras
// draw in order of depth, each into its own viewport rect (the shop's preview over the game camera).
#pragma once
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {

enum class CameraClear { Sky, SolidColor, DepthOnly };

struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;  // fractions of the screen, origin bottom-left
};

class Camera : public Behaviour {
public:
    void Awake() override;
    Behaviour* CloneOnto(SceneObject& target) const override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    ViewportRect rect;
    int depth = 0;  // lower draws first
    CameraClear clear = CameraClear::Sky;
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1};  // for SolidColor
    std::uint32_t cullingMask = 0xffffffffu;
    // The game camera (Camera::main); a preview camera sets this false.
    bool isMain = true;

    // Pixels from the bottom-left of the window; z is the distance in front of the camera along its view
    // axis, in world units (negative behind it).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The inverse: a pixel and a distance in front of the camera to a world point.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;

    // Viewport in pixels: x, y, width, height.
    Vec4 pixelRect() const;
    float aspect() const;
    // World to view (right-handed view space, looking down -z, as GL wants it).
    Mat4 viewMatrix() const;
    // View to clip for this camera's aspect.
    Mat4 projectionMatrix() const;

    // The enabled, active main camera of the current scene with the lowest depth, or null.
    static Camera* main();

private:
    // The view and projection matrices as last worked out, each with what it was worked out from: the HUD
    // projects a point every frame; the camera often holds still, and its lens and viewport nearly always do.
    struct KeptView {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Mat4 matrix{1.0f};
        bool valid = false;
    };
    struct KeptProjection {
        Vec4 pixels{0, 0, 0, 0};
        float fieldOfView = 0, nearClip = 0, farClip = 0;
        Mat4 matrix{1.0f};
        bool valid = false;
    };
    const Mat4& KeptViewMatrix() const;
    const Mat4& KeptProjectionMatrix(const Vec4& pixels) const;
    mutable KeptView view_;
    mutable KeptProjection projection_;
};

}  // namespace engine
