// UIRect layout: anchors, pivot and scale resolved through the hierarchy into canvas units.
#include "engine/ui/ui_rect.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_canvas.h"

namespace engine {

namespace {
Vec2 NodeScale(const SceneObject& o) {
    const Vec3& s = o.node().localScale();
    return {s.x, s.y};
}
}  // namespace

void UIRect::Awake() {
    if (auto* canvas = scene().GetSystem<UICanvas>()) canvas->Register(*this);
}

UIWorldRect UIFrame::World() const {
    UIWorldRect w;
    const Vec2 a = origin + scale * rectMin;
    const Vec2 b = origin + scale * (rectMin + rectSize);
    w.min = glm::min(a, b);
    w.max = glm::max(a, b);
    w.pivotPosition = origin;
    w.scale = scale;
    return w;
}

UIFrame UIFrame::Canvas() {
    UIFrame f;
    f.rectMin = {0, 0};
    f.rectSize = {UICanvas::kReferenceWidth, UICanvas::kReferenceHeight};
    f.origin = {0, 0};
    f.scale = {1, 1};
    return f;
}

Vec3 UIRect::localScale() const {
    return node().localScale();
}
void UIRect::SetLocalScale(const Vec3& s) {
    node().SetLocalScale(s);
}

Vec2 UIRect::rectSize() const {
    return frame().rectSize;
}

UIFrame UIRect::ChildFrame(const UIFrame& parent) const {
    const Vec2 anchorLo = parent.rectMin + anchorMin * parent.rectSize;
    const Vec2 anchorHi = parent.rectMin + anchorMax * parent.rectSize;
    UIFrame f;
    f.rectSize = (anchorMax - anchorMin) * parent.rectSize + sizeDelta;
    f.rectMin = -pivot * f.rectSize;
    const Vec2 pivotInParent = anchorLo + (anchorHi - anchorLo) * pivot + anchoredPosition;
    f.origin = parent.origin + parent.scale * pivotInParent;
    f.scale = parent.scale * NodeScale(sceneObject());
    return f;
}

UIFrame UIRect::PassThroughFrame(const SceneObject& object, const UIFrame& parent) {
    // Fills the parent; its scale acts about the parent rect's centre.
    UIFrame f;
    const Vec2 centre = parent.rectMin + parent.rectSize * 0.5f;
    f.rectSize = parent.rectSize;
    f.rectMin = -parent.rectSize * 0.5f;
    f.origin = parent.origin + parent.scale * centre;
    f.scale = parent.scale * NodeScale(object);
    return f;
}

namespace {
// The frame of an object and whether any UIRect lies on it or above it. Objects above the UI (no UIRect
// anywhere up the chain, e.g. a plain "Canvas" root or a controller's node) are the canvas itself.
UIFrame FrameOfImpl(const SceneObject& object, bool& inUi) {
    const Node* parentNode = object.node().parent();
    bool parentInUi = false;
    const UIFrame parent = parentNode ? FrameOfImpl(parentNode->object(), parentInUi) : UIFrame::Canvas();
    if (const UIRect* r = object.Get<UIRect>()) {
        inUi = true;
        return r->ChildFrame(parent);
    }
    inUi = parentInUi;
    return parentInUi ? UIRect::PassThroughFrame(object, parent) : UIFrame::Canvas();
}
}  // namespace

UIFrame UIRect::FrameOf(const SceneObject& object) {
    bool inUi = false;
    return FrameOfImpl(object, inUi);
}

UIFrame UIRect::frame() const {
    return FrameOf(sceneObject());
}
UIWorldRect UIRect::worldRect() const {
    return frame().World();
}

void UIRect::SetCanvasPosition(Vec2 canvasPoint) {
    const UIFrame now = frame();
    const Node* parentNode = sceneObject().node().parent();
    const UIFrame parent = parentNode ? FrameOf(parentNode->object()) : UIFrame::Canvas();
    // Move in the parent's local units; a zero parent scale cannot be inverted, leave it.
    if (parent.scale.x == 0 || parent.scale.y == 0) return;
    anchoredPosition += (canvasPoint - now.origin) / parent.scale;
}

}  // namespace engine
