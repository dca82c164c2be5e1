// engine::UIRect: the placement of a UI element on the 1080 x 1920 reference canvas, in canvas units with
// the origin at the bottom-left. Anchors pick a point (or box) of the parent's rect, the pivot is the
// element's own reference point, anchoredPosition moves the pivot from the anchor reference point:
//   anchor box  = parent.min + anchorMin * parent.size  ..  parent.min + anchorMax * parent.size
//   size        = (anchorMax - anchorMin) * parent.size + sizeDelta
//   pivot point = lerp(anchor box min, anchor box max, pivot) + anchoredPosition
// Scale is the Node's localScale (x, y): it scales the element and its children about the pivot; the
// Node's position and rotation are not used by the UI. The parent is the nearest ancestor with a UIRect;
// an object without one in between fills its parent and applies its Node scale about the centre. With no
// ancestor the parent is the whole canvas (0, 0) .. (1080, 1920).
#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {

// A rect in canvas units with the accumulated scale of the hierarchy. The rect is min..max (min <= max
// even under a negative scale); pivotPosition is where the pivot lands; scale is the product of scales.
struct UIWorldRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 pivotPosition{0, 0};
    Vec2 scale{1, 1};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// The element frame that children are laid out in: its unscaled rect relative to its pivot, and the
// affine map from that local space to canvas units (canvas = origin + scale * local).
struct UIFrame {
    Vec2 rectMin{0, 0};  // local, relative to the pivot
    Vec2 rectSize{0, 0};
    Vec2 origin{0, 0};  // canvas position of the local origin (the pivot)
    Vec2 scale{1, 1};
    UIWorldRect World() const;
    // The canvas frame: (0, 0) .. (1080, 1920).
    static UIFrame Canvas();
};

class UIRect : public Behaviour {
public:
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // Only on a root object: roots draw (and take pointers) in ascending sortOrder, scene order among
    // equals. A root kept across a scene load comes first in scene order; an overlay that must stay on
    // top of the next scene (the loading screen) gives its root a UIRect with a higher sortOrder.
    int sortOrder = 0;

    void Awake() override;  // known to the scene's canvas, which then walks only the roots that hold UI

    // The Node's local scale (the UI reads x and y).
    Vec3 localScale() const;
    void SetLocalScale(const Vec3& s);
    void SetLocalScale(float uniform) { SetLocalScale(Vec3(uniform, uniform, uniform)); }

    // Size of the element's own rect in its parent's units (before scale).
    Vec2 rectSize() const;
    // Placement on the canvas through the hierarchy (computed on every call).
    UIWorldRect worldRect() const;
    UIFrame frame() const;
    // Moves anchoredPosition so that the pivot lands on this canvas point (e.g. a 3D point's screen
    // position converted with UICanvas::ScreenToCanvas).
    void SetCanvasPosition(Vec2 canvasPoint);

    // The frame of a child laid out in parentFrame (the building block of worldRect and the draw walk).
    UIFrame ChildFrame(const UIFrame& parentFrame) const;
    // The frame an object lays out its children in: its UIRect's frame, or its parent's frame passed
    // through its Node scale when it has no UIRect.
    static UIFrame FrameOf(const SceneObject& object);
    static UIFrame PassThroughFrame(const SceneObject& object, const UIFrame& parentFrame);
};

}  // namespace engine
