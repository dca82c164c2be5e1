// Camera projection: world to window pixels and back, view and projection matrices.
#include "engine/gfx/camera.h"

#include <cstring>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/render_world.h"
#include "engine/gfx/screen.h"

namespace engine {

// Maps points between world space and window pixels, and picks the main camera. World points pass
// through the view and projection matrices, then from the -1 to 1 range into the camera's pixel
// rectangle; the way back uses the field of view and a distance instead of inverting the
// projection. Both matrices are kept and rebuilt only when their inputs change. Awake enters the
// camera in the render world's list, which is where main() looks.
void Camera::Awake() {
    RenderWorld::Of(scene()).Add(this);
}

Vec4 Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // The rect is in fractions of the window, and z and w carry width and height: (0.5, 0, 0.5, 1)
    // in an 800 by 600 window gives (400, 0, 400, 600).
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    const Vec4 r = pixelRect();
    return r.w > 0 ? r.z / r.w : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    const Node& n = node();
    // Scale is left out, so a scaled node does not stretch the view.
    Mat4 world = glm::translate(Mat4(1.0f), n.position()) * glm::mat4_cast(n.rotation());
    // Our +z forward becomes GL's -z forward; x and y stay.
    const Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
    return flip * glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

namespace {
// Bit for bit: a key that compares equal gives the very matrices it gave before (-0 and NaN included).
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// The node's position and rotation are read on every call, so a moved parent is noticed too. The
// reference points at the kept matrix, which a later call may overwrite.
const Mat4& Camera::KeptViewMatrix() const {
    KeptView& v = view_;
    const Node& n = node();
    const Vec3 position = n.position();
    const Quat rotation = n.rotation();
    if (!v.valid || !SameBits(v.position, position) || !SameBits(v.rotation, rotation)) {
        v.position = position;
        v.rotation = rotation;
        v.matrix = viewMatrix();
        v.valid = true;
    }
    return v.matrix;
}

const Mat4& Camera::KeptProjectionMatrix(const Vec4& pixels) const {
    KeptProjection& p = projection_;
    if (!p.valid || !SameBits(p.pixels, pixels) || !SameBits(p.fieldOfView, fieldOfView) ||
        !SameBits(p.nearClip, nearClipPlane) || !SameBits(p.farClip, farClipPlane)) {
        p.pixels = pixels;
        p.fieldOfView = fieldOfView;
        p.nearClip = nearClipPlane;
        p.farClip = farClipPlane;
        p.matrix = projectionMatrix();
        p.valid = true;
    }
    return p.matrix;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec4 r = pixelRect();
    const Vec4 view = KeptViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = KeptProjectionMatrix(r) * view;
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    const Vec2 ndc(clip.x / w, clip.y / w);
    // The result's z is the distance ahead of the camera. Behind it, z is negative and x and y
    // come out mirrored, so callers should check z before using them.
    return {r.x + (ndc.x * 0.5f + 0.5f) * r.z, r.y + (ndc.y * 0.5f + 0.5f) * r.w, -view.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Vec4 r = pixelRect();
    const float nx = r.z > 0 ? (screen.x - r.x) / r.z * 2 - 1 : 0;
    const float ny = r.w > 0 ? (screen.y - r.y) / r.w * 2 - 1 : 0;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Half the visible height at a distance is tanHalf times that distance: at 90 degrees and
    // distance 10, the top edge (ny = 1) lies 10 units up. A distance of 0 gives the camera's
    // position.
    const Vec3 view(nx * tanHalf * aspect() * screen.z, ny * tanHalf * screen.z, -screen.z);
    return Vec3(glm::inverse(viewMatrix()) * Vec4(view, 1.0f));
}

Camera* Camera::main() {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    auto* world = scene->GetSystem<RenderWorld>();
    if (!world) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : world->cameras()) {
        if (!c->isMain || !c->isActiveAndEnabled()) continue;
        // The lowest depth wins, and on a tie the camera earlier in the list stays.
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

// Settings are copied one by one, so a new camera setting must be added here as well. The kept
// matrices are left out because they depend on the node.
Behaviour* Camera::CloneOnto(SceneObject& target) const {
    auto* c = target.Add<Camera>();
    c->fieldOfView = fieldOfView;
    c->nearClipPlane = nearClipPlane;
    c->farClipPlane = farClipPlane;
    c->rect = rect;
    c->depth = depth;
    c->clear = clear;
    c->backgroundColor = backgroundColor;
    c->cullingMask = cullingMask;
    c->isMain = isMain;
    return c;
}

}  // namespace engine
