// engine::UICanvas: the screen-space canvas (a SceneSystem, scene.AddSystem<engine::UICanvas>()).
// Reference resolution 1080 x 1920 units, scaled to fit the window and letterboxed: one scale for both
// axes, the canvas centred. It maps window pixels <-> canvas units (both with the origin bottom-left),
// dispatches this frame's engine::Input pointer events in step 4 and gives the renderer the visible
// elements in draw order.
//
// Draw order = hierarchy order: roots in scene order (stably sorted by their UIRect's sortOrder), each
// object before its children, later siblings on top. Only objects active in the hierarchy count; a UI element
// is an object with a UIRect. Pointer-down: the topmost raycast target under the point (an enabled UIImage or
// UIText with raycastTarget, its rect containing the point) is hit; the event goes to the hit object or, when
// it has only UI data components (UIRect, UIImage, UIText, UIHoldTarget, UIPressLook), to its nearest
// ancestor that has some other behaviour (a UIButton, a game component): every active, enabled behaviour
// there gets OnPointerDown. Pointer-up goes to the same object that took the down, even after sliding off it
// (nothing if it was destroyed, deactivated or the down hit nothing).
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/pointer_event.h"
#include "engine/core/scene_system.h"
#include "engine/input/input.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class SceneObject;
class UIImage;
class UIText;

// One visible element for the renderer: draw its image (if any) then its text (if any).
struct UIDrawItem {
    const SceneObject* object = nullptr;
    const UIRect* rect = nullptr;
    UIWorldRect world;               // canvas units
    const UIImage* image = nullptr;  // enabled image, or nullptr
    const UIText* text = nullptr;    // enabled label, or nullptr
    int depth = 0;                   // hierarchy depth below the UI root
    float shade = 1;                 // times the red, green and blue of its image and text (pressed look)
};

class UICanvas : public SceneSystem {
public:
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    UICanvas() = default;
    UICanvas(int windowWidth, int windowHeight) { SetWindowSize(windowWidth, windowHeight); }

    // Window size in pixels (default 1080 x 1920: pixels equal units).
    void SetWindowSize(int width, int height);
    Vec2 windowSize() const { return window_; }
    // Pixels per canvas unit, and where the canvas's bottom-left lands in the window.
    float scaleFactor() const { return scale_; }
    Vec2 canvasOffset() const { return offset_; }
    Vec2 ScreenToCanvas(Vec2 pixels) const { return (pixels - offset_) / scale_; }
    Vec2 CanvasToScreen(Vec2 units) const { return offset_ + units * scale_; }
    // A canvas rect in window pixels (for the renderer; origin bottom-left).
    UIWorldRect CanvasToScreen(const UIWorldRect& r) const;
    // The point is on the canvas (not in a letterbox bar).
    bool IsOnCanvas(Vec2 pixels) const;

    void Dispatch(Scene& scene) override;

    // --- queries ---
    // Every visible element in draw order, as drawn: a control held by a pointer (an interactable
    // UIButton, or any element with a UIPressLook) and everything under it shrunk about its centre and
    // shaded (UIPressLook). Hit tests use the true rects. out is cleared first; reuse it to avoid
    // allocation.
    void CollectDrawList(const Scene& scene, std::vector<UIDrawItem>& out) const;
    // The topmost raycast target's object under a canvas point, or nullptr.
    SceneObject* Raycast(const Scene& scene, Vec2 canvasPoint) const;
    // The object that a pointer-down at this canvas point is delivered to (see the banner), or nullptr.
    SceneObject* PointerReceiver(const Scene& scene, Vec2 canvasPoint) const;
    // The topmost active UIHoldTarget's object, or nullptr.
    SceneObject* HoldTarget(const Scene& scene) const;
    // The object that took the down of this pointer and has not had its up yet, or nullptr.
    SceneObject* PressedObject(int pointerId) const;
    UIInputField* focusedField() const { return focused_.get(); }
    void SetFocusedField(UIInputField* field);
    // A UIRect made in this canvas's scene (UIRect::Awake). Rects made before the canvas are found by one
    // search of the whole scene at the first walk.
    void Register(UIRect& rect);

private:
    struct Press {
        int pointerId = 0;
        Ref<SceneObject> target;
    };
    void PointerDown(Scene& scene, int id, Vec2 pixels, SceneObject* receiver);
    void PointerUp(int id, Vec2 pixels);
    void HoldKey(Scene& scene, int slot, bool down);
    struct WalkState {
        bool inUi = false;
        int depth = 0;
        float shade = 1;
    };
    void Collect(const Scene& scene, std::vector<UIDrawItem>& out, bool pressedLook) const;
    void Walk(const SceneObject& object, const UIFrame& parent, WalkState state, bool pressedLook,
              std::vector<UIDrawItem>& out) const;
    // Whether a pointer holds this element and it has a pressed look; if so, the look's amounts.
    bool PressedLook(const SceneObject& object, float& scale, float& shade) const;
    PointerEvent MakeEvent(int id, Vec2 pixels) const;

    Vec2 window_{kReferenceWidth, kReferenceHeight};
    float scale_ = 1;
    Vec2 offset_{0, 0};
    std::vector<Press> presses_;
    Ref<UIInputField> focused_;
    bool holdKeys_[2] = {false, false};  // Space, gamepad A as seen by the dispatch
    const std::vector<SceneObject*>& OrderedRoots(const Scene& scene) const;
    mutable std::vector<UIDrawItem> scratch_;
    mutable std::vector<SceneObject*> rootScratch_;
    // Every rect known to hold UI, and the roots above them this walk: the 3D world's thousands of objects
    // under their own roots are not visited.
    const std::vector<const SceneObject*>& UiRoots(const Scene& scene) const;
    mutable std::vector<Ref<UIRect>> rects_;
    mutable bool searched_ = false;
    mutable bool rectsChanged_ = false;  // a rect was registered since the roots were last worked out
    mutable std::vector<const SceneObject*> uiRoots_;
    // The same roots as Refs, and their structure versions when they were worked out.
    mutable std::vector<Ref<SceneObject>> uiRootRefs_;
    mutable std::vector<std::uint64_t> uiRootVersions_;
    bool UiRootsCurrent() const;
    mutable std::vector<std::pair<int, SceneObject*>> orderScratch_;
};

}  // namespace engine
