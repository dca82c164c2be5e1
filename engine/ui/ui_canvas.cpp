// UICanvas: scale-to-fit mapping, the draw walk, raycasts and pointer dispatch.
#include "engine/ui/ui_canvas.h"

#include <algorithm>

#include "engine/core/component_cast.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_hold_target.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_press_look.h"
#include "engine/ui/ui_text.h"

namespace engine {

namespace {

// Turns a scene's UI into a flat draw list and routes input events to the objects in it.
// SetWindowSize fixes the canvas-to-window mapping; Collect walks the UI roots in sort order, and
// its list serves both drawing and raycasts, so what is drawn last is hit first. Dispatch takes
// the events of engine::Input in turn, finds the receiver of a press, records it in presses_ and
// later delivers the up to that same object if it is still active. Hold keys use the same press
// path under their own pointer id. Const methods also refill the cached root lists and scratch
// buffers.
bool IsUiData(const Behaviour& b) {
    return ComponentCast<const UIRect>(&b) || ComponentCast<const UIImage>(&b) ||
           ComponentCast<const UIText>(&b) || ComponentCast<const UIHoldTarget>(&b) ||
           ComponentCast<const UIPressLook>(&b);
}

// A behaviour that is not plain UI data makes its object a pointer receiver. The enabled flag is
// not looked at here, so a disabled button still stops the climb in PointerReceiver, and Deliver
// then skips it.
bool HasHandler(const SceneObject& o) {
    for (const auto& b : o.behaviours()) {
        if (!b->isDestroyed() && !IsUiData(*b)) return true;
    }
    return false;
}

bool IsRaycastTarget(const UIDrawItem& item) {
    return (item.image && item.image->raycastTarget) || (item.text && item.text->raycastTarget);
}

bool HasArea(const UIWorldRect& r) {
    return r.max.x > r.min.x && r.max.y > r.min.y;
}

enum class Hook { Down, Up };

void Deliver(SceneObject& target, Hook hook, const PointerEvent& e) {
    // By index: a hook may add components to its own object.
    const auto& list = target.behaviours();
    for (std::size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i].get();
        if (!b->isActiveAndEnabled()) continue;
        if (hook == Hook::Down) {
            b->OnPointerDown(e);
        } else {
            b->OnPointerUp(e);
        }
    }
}

}  // namespace

void UICanvas::SetWindowSize(int width, int height) {
    // At least 1 pixel a side, so a window reported as 0 by 0 still gives a scale above zero.
    window_ = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
    // The smaller ratio fits the whole canvas, and the spare room is split evenly on both sides. A
    // window twice the reference width at the reference height gives scale min(2, 1) = 1 and a
    // horizontal offset of half the reference width.
    scale_ = std::min(window_.x / kReferenceWidth, window_.y / kReferenceHeight);
    offset_ = (window_ - Vec2(kReferenceWidth, kReferenceHeight) * scale_) * 0.5f;
}

UIWorldRect UICanvas::CanvasToScreen(const UIWorldRect& r) const {
    UIWorldRect px = r;
    px.min = CanvasToScreen(r.min);
    px.max = CanvasToScreen(r.max);
    px.pivotPosition = CanvasToScreen(r.pivotPosition);
    px.scale = r.scale * scale_;
    return px;
}

bool UICanvas::IsOnCanvas(Vec2 pixels) const {
    const Vec2 c = ScreenToCanvas(pixels);
    return c.x >= 0 && c.y >= 0 && c.x <= kReferenceWidth && c.y <= kReferenceHeight;
}

// scale and shade are written only when the result is true. An enabled UIPressLook on the object
// wins over the button's default look; a held object with neither shows no change.
bool UICanvas::PressedLook(const SceneObject& object, float& scale, float& shade) const {
    const bool held = std::any_of(presses_.begin(), presses_.end(),
                                  [&](const Press& p) { return p.target.get() == &object; });
    if (!held) return false;
    if (const UIPressLook* look = object.Get<UIPressLook>(); look && look->enabled) {
        scale = look->scale;
        shade = look->shade;
        return true;
    }
    if (const UIButton* button = object.Get<UIButton>(); button && button->enabled && button->interactable) {
        scale = UIPressLook::kScale;
        shade = UIPressLook::kShade;
        return true;
    }
    return false;
}

// Depth first, parents before children, so children draw over their parent. The state goes by
// value: depth counts nesting levels and shade multiplies down a branch without leaking to
// siblings.
void UICanvas::Walk(const SceneObject& object, const UIFrame& parent, WalkState state, bool pressedLook,
                    std::vector<UIDrawItem>& out) const {
    if (!object.activeSelf() || object.isDestroyed()) return;
    UIFrame frame;
    const UIRect* rect = object.Get<UIRect>();
    if (rect) {
        frame = rect->ChildFrame(parent);
        state.inUi = true;
        float scale = 1, shade = 1;
        if (pressedLook && !presses_.empty() && PressedLook(object, scale, shade)) {
            // Shrink about the rect's centre: children follow through the frame, as with a Node scale.
            const Vec2 centre = frame.World().center();
            // With the centre at 100, the origin at 60 and scale 0.9, the origin moves to 100 +
            // (60 - 100) * 0.9 = 64.
            frame.origin = centre + (frame.origin - centre) * scale;
            frame.scale *= scale;
            state.shade *= shade;
        }
        const UIImage* image = object.Get<UIImage>();
        const UIText* text = object.Get<UIText>();
        if (image && !image->enabled) image = nullptr;
        if (text && !text->enabled) text = nullptr;
        if (image || text)
            out.push_back({&object, rect, frame.World(), image, text, state.depth, state.shade});
    } else {
        frame = state.inUi ? UIRect::PassThroughFrame(object, parent) : UIFrame::Canvas();
    }
    if (state.inUi) ++state.depth;
    for (const Node* child : object.node().children()) Walk(child->object(), frame, state, pressedLook, out);
}

namespace {
int SortOrderOf(const SceneObject* root) {
    const UIRect* r = root->Get<UIRect>();
    return r ? r->sortOrder : 0;
}
}  // namespace

const std::vector<SceneObject*>& UICanvas::OrderedRoots(const Scene& scene) const {
    const auto& roots = scene.roots();
    // Each root's order is read once, not once per comparison.
    bool sorted = true;
    orderScratch_.clear();
    for (SceneObject* r : roots) {
        const int order = SortOrderOf(r);
        sorted = sorted && order == 0;
        orderScratch_.emplace_back(order, r);
    }
    // sorted means that every order is 0, which needs no copy. Otherwise the result lives in
    // rootScratch_ and holds until the next call that fills it.
    if (sorted) return roots;
    // A stable insertion sort: nearly every root has order 0 and the few popups above it come last, so it
    // moves little, and it needs no buffer (a stable sort from the library takes one from the heap each
    // time).
    for (std::size_t i = 1; i < orderScratch_.size(); ++i) {
        const std::pair<int, SceneObject*> entry = orderScratch_[i];
        std::size_t j = i;
        // Strictly greater, so equal orders keep scene order. With orders 0, 5, 0 the last entry
        // shifts the 5 up, stops at the first 0 and gives 0, 0, 5.
        for (; j > 0 && orderScratch_[j - 1].first > entry.first; --j) orderScratch_[j] = orderScratch_[j - 1];
        orderScratch_[j] = entry;
    }
    rootScratch_.clear();  // reuses its capacity
    for (const auto& entry : orderScratch_) rootScratch_.push_back(entry.second);
    return rootScratch_;
}

void UICanvas::Register(UIRect& rect) {
    if (!searched_) return;
    rects_.emplace_back(&rect);
    rectsChanged_ = true;
}

// The cached roots hold as long as no rect was registered and each root is the same live object
// with the same structure version. The reference is compared first, because the stored pointer of
// a freed root must not be followed.
bool UICanvas::UiRootsCurrent() const {
    if (rectsChanged_ || uiRootRefs_.size() != uiRoots_.size()) return false;
    for (std::size_t i = 0; i < uiRoots_.size(); ++i) {
        const SceneObject* root = uiRootRefs_[i].get();
        if (root != uiRoots_[i] || root->node().structureVersion() != uiRootVersions_[i]) return false;
    }
    return true;
}

const std::vector<const SceneObject*>& UICanvas::UiRoots(const Scene& scene) const {
    if (!searched_) {
        searched_ = true;
        rectsChanged_ = true;
        std::vector<UIRect*> found;
        for (const SceneObject* root : scene.roots()) root->GetAllInChildren<UIRect>(found, true);
        rects_.assign(found.begin(), found.end());
    }
    // The roots above the rects change only with the rects themselves or with what hangs under those roots
    // (a rect destroyed or moved, a root given a parent): each case moves the root's structure version.
    if (UiRootsCurrent()) return uiRoots_;
    rectsChanged_ = false;
    uiRoots_.clear();
    // i stays put after a removal, because the last entry has just moved into this slot and needs
    // its own look. The order of rects_ carries no meaning, which makes the swap possible.
    for (std::size_t i = 0; i < rects_.size();) {
        const UIRect* rect = rects_[i].get();
        if (!rect) {  // freed: forget it
            rects_[i] = rects_.back();
            rects_.pop_back();
            continue;
        }
        const Node* n = &rect->node();
        while (n->parent()) n = n->parent();
        uiRoots_.push_back(&n->object());
        ++i;
    }
    // Sorted by address, to drop duplicates from rects sharing a root and to let Collect use
    // binary_search; draw order comes from OrderedRoots.
    std::sort(uiRoots_.begin(), uiRoots_.end());
    uiRoots_.erase(std::unique(uiRoots_.begin(), uiRoots_.end()), uiRoots_.end());
    uiRootRefs_.clear();
    uiRootVersions_.clear();
    for (const SceneObject* root : uiRoots_) {
        uiRootRefs_.emplace_back(const_cast<SceneObject*>(root));
        uiRootVersions_.push_back(root->node().structureVersion());
    }
    return uiRoots_;
}

void UICanvas::Collect(const Scene& scene, std::vector<UIDrawItem>& out, bool pressedLook) const {
    out.clear();
    const std::vector<const SceneObject*>& ui = UiRoots(scene);
    for (const SceneObject* root : OrderedRoots(scene)) {
        if (std::binary_search(ui.begin(), ui.end(), root)) {
            Walk(*root, UIFrame::Canvas(), WalkState{}, pressedLook, out);
        }
    }
}

void UICanvas::CollectDrawList(const Scene& scene, std::vector<UIDrawItem>& out) const {
    Collect(scene, out, true);
}

SceneObject* UICanvas::Raycast(const Scene& scene, Vec2 canvasPoint) const {
    // Without the pressed look: a held button drawn smaller keeps its full hit area, so releasing
    // near its edge still counts as over it.
    Collect(scene, scratch_, false);
    for (std::size_t i = scratch_.size(); i-- > 0;) {
        const UIDrawItem& item = scratch_[i];
        if (IsRaycastTarget(item) && HasArea(item.world) && item.world.Contains(canvasPoint)) {
            return const_cast<SceneObject*>(item.object);
        }
    }
    return nullptr;
}

// Climbs from the hit object to the nearest ancestor with a handler, so a press on a button's
// label reaches the button. Without a handler the hit object itself is the receiver; null means
// nothing was hit.
SceneObject* UICanvas::PointerReceiver(const Scene& scene, Vec2 canvasPoint) const {
    SceneObject* hit = Raycast(scene, canvasPoint);
    for (SceneObject* o = hit; o; o = o->node().parent() ? &o->node().parent()->object() : nullptr) {
        if (HasHandler(*o)) return o;
    }
    return hit;
}

SceneObject* UICanvas::HoldTarget(const Scene& scene) const {
    std::vector<UIHoldTarget*> found;
    SceneObject* top = nullptr;
    // Roots in order, depth first: the last one found is the topmost.
    for (const SceneObject* root : OrderedRoots(scene)) {
        found.clear();
        root->GetAllInChildren<UIHoldTarget>(found, false);
        for (UIHoldTarget* t : found) {
            if (t->isActiveAndEnabled()) top = &t->sceneObject();
        }
    }
    return top;
}

SceneObject* UICanvas::PressedObject(int pointerId) const {
    for (const Press& p : presses_) {
        if (p.pointerId == pointerId) return p.target.get();
    }
    return nullptr;
}

void UICanvas::SetFocusedField(UIInputField* field) {
    focused_ = field;
}

PointerEvent UICanvas::MakeEvent(int id, Vec2 pixels) const {
    PointerEvent e;
    e.pointerId = id;
    e.screenPosition = pixels;
    e.canvasPosition = ScreenToCanvas(pixels);
    return e;
}

void UICanvas::PointerDown(Scene& scene, int id, Vec2 pixels, SceneObject* receiver) {
    (void)scene;
    // A press anywhere but on the field being edited ends its editing.
    if (UIInputField* field = focused_.get()) {
        if (!receiver || receiver != &field->sceneObject()) field->DeactivateInputField();
    }
    PointerUp(id, pixels);  // a press still open on this id (lost up) ends first
    presses_.push_back({id, receiver});
    if (receiver) Deliver(*receiver, Hook::Down, MakeEvent(id, pixels));
}

void UICanvas::PointerUp(int id, Vec2 pixels) {
    for (std::size_t i = 0; i < presses_.size(); ++i) {
        if (presses_[i].pointerId != id) continue;
        SceneObject* target = presses_[i].target.get();
        // Taken out before delivery, so a hook that looks at the presses or starts a new one on
        // this id does not meet the old entry.
        presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(i));
        if (target && !target->isDestroyed() && target->activeInHierarchy()) {
            Deliver(*target, Hook::Up, MakeEvent(id, pixels));
        }
        return;
    }
}

// The two keys act as one press, which starts when the first goes down and ends when the last
// comes up. After Space down, other down, Space up, held is still true; the other key's up then
// sends PointerUp.
void UICanvas::HoldKey(Scene& scene, int slot, bool down) {
    const bool wasHeld = holdKeys_[0] || holdKeys_[1];
    holdKeys_[slot] = down;
    const bool held = holdKeys_[0] || holdKeys_[1];
    const bool pressed = std::any_of(presses_.begin(), presses_.end(),
                                     [](const Press& p) { return p.pointerId == Input::kHoldPointerId; });
    if (held && !wasHeld && !pressed) {
        SceneObject* target = HoldTarget(scene);
        // The key is already noted as held, so a target that appears later gets no press until
        // both keys have been up.
        if (!target) return;
        const UIWorldRect r = UIRect::FrameOf(*target).World();
        PointerDown(scene, Input::kHoldPointerId, CanvasToScreen(r.center()), target);
    } else if (!held && pressed) {
        SceneObject* target = PressedObject(Input::kHoldPointerId);
        // Taken afresh, as the target may have moved since the press. Without a target PointerUp
        // delivers nothing, so no hook sees (0, 0).
        const Vec2 at = target ? CanvasToScreen(UIRect::FrameOf(*target).World().center()) : Vec2(0, 0);
        PointerUp(Input::kHoldPointerId, at);
    }
}

void UICanvas::Dispatch(Scene& scene) {
    const auto& events = Input::events();
    // By index and by copy of the fields: a hook may feed more input, which grows the list.
    for (std::size_t i = 0; i < events.size(); ++i) {
        const InputEvent::Type type = events[i].type;
        const int id = events[i].pointerId;
        const Vec2 pos = events[i].position;
        const Key key = events[i].key;
        const std::uint8_t mods = events[i].mods;
        const bool repeat = events[i].repeat;

        // Checked again for every event, since an earlier one in this list may have hidden the
        // field or ended its editing.
        UIInputField* field = focused_.get();
        if (field && (!field->isActiveAndEnabled() || !field->isFocused())) {
            field->DeactivateInputField();
            focused_.reset();
            field = nullptr;
        }

        switch (type) {
            case InputEvent::Type::PointerDown: {
                // Off the canvas the receiver is null, but PointerDown still runs and ends the
                // editing of a focused field.
                SceneObject* receiver =
                    IsOnCanvas(pos) ? PointerReceiver(scene, ScreenToCanvas(pos)) : nullptr;
                PointerDown(scene, id, pos, receiver);
                break;
            }
            case InputEvent::Type::PointerUp:
                PointerUp(id, pos);
                break;
            case InputEvent::Type::PointerMove:
                break;
            case InputEvent::Type::KeyDown:
                // A focused field takes the key, so Space typed into it starts no hold.
                if (field) {
                    field->ProcessKey(key, mods);
                } else if (IsHoldKey(key) && !repeat) {
                    HoldKey(scene, key == Key::Space ? 0 : 1, true);
                }
                break;
            case InputEvent::Type::KeyUp:
                // Not tied to focus: a hold begun before a field took the focus must still end.
                if (IsHoldKey(key)) HoldKey(scene, key == Key::Space ? 0 : 1, false);
                break;
            case InputEvent::Type::Text:
                if (field) {
                    const std::string text = events[i].text;
                    field->ProcessText(text);
                }
                break;
        }
    }
}

}  // namespace engine
