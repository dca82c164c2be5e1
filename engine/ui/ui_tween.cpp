// UI tween helpers: anchored position, pivot, scale, colours and fill on unscaled time.
#include "engine/ui/ui_tween.h"

#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace engine::ui {

namespace {
// Getter and setter go through a Ref so that a component removed before its object stops being touched.
template <class C, class T, class Get, class Set>
Tween Make(C& component, T to, float duration, Get get, Set set) {
    Ref<C> ref(&component);
    return TweenTo<T>(
               &component.sceneObject(),
               [ref, get]() -> T {
                   C* c = ref.get();
                   // The T{} returned for a removed component never reaches a live one, because
                   // the setter checks the same Ref and skips its write.
                   return c ? get(*c) : T{};
               },
               [ref, set](const T& v) {
                   if (C* c = ref.get()) set(*c, v);
               },
               to, duration)
        .SetUnscaled();
}

Vec3 GetScale(SceneObject& o) {
    return o.node().localScale();
}
}  // namespace

Tween TweenAnchorPos(UIRect& rect, Vec2 to, float duration) {
    return Make(
        rect, to, duration, [](UIRect& r) { return r.anchoredPosition; },
        [](UIRect& r, const Vec2& v) { r.anchoredPosition = v; });
}

// Writes x alone, so it can run beside TweenAnchorPosY on the same rect; TweenAnchorPos writes
// both axes and would overwrite either.
Tween TweenAnchorPosX(UIRect& rect, float x, float duration) {
    return Make(
        rect, x, duration, [](UIRect& r) { return r.anchoredPosition.x; },
        [](UIRect& r, const float& v) { r.anchoredPosition.x = v; });
}

Tween TweenAnchorPosY(UIRect& rect, float y, float duration) {
    return Make(
        rect, y, duration, [](UIRect& r) { return r.anchoredPosition.y; },
        [](UIRect& r, const float& v) { r.anchoredPosition.y = v; });
}

// The pivot point stays at anchoredPosition from a point anchor, so the box itself slides. At
// scale 1, a rect 100 wide going from pivot x 0 to 1 moves 100 units left.
Tween TweenPivot(UIRect& rect, Vec2 to, float duration) {
    return Make(
        rect, to, duration, [](UIRect& r) { return r.pivot; }, [](UIRect& r, const Vec2& v) { r.pivot = v; });
}

Tween TweenScale(Node& node, Vec3 to, float duration) {
    SceneObject* o = &node.object();
    // Holds the object and fetches its node at each step, so nothing is written once the object is
    // gone.
    Ref<SceneObject> ref(o);
    return TweenTo<Vec3>(
               o, [ref]() { return ref ? GetScale(*ref) : Vec3(1); },
               [ref](const Vec3& v) {
                   if (SceneObject* x = ref.get()) x->node().SetLocalScale(v);
               },
               to, duration)
        .SetUnscaled();
}

// Sets all three axes, z included, although UI layout reads only x and y.
Tween TweenScale(Node& node, float uniform, float duration) {
    return TweenScale(node, Vec3(uniform, uniform, uniform), duration);
}

Tween TweenScaleY(Node& node, float y, float duration) {
    SceneObject* o = &node.object();
    Ref<SceneObject> ref(o);
    return TweenTo<float>(
               o, [ref]() { return ref ? GetScale(*ref).y : 1.0f; },
               [ref](const float& v) {
                   if (SceneObject* x = ref.get()) {
                       // Reads the scale afresh at each step and replaces only y, so changes made
                       // to x or z while the tween runs are kept.
                       Vec3 s = x->node().localScale();
                       s.y = v;
                       x->node().SetLocalScale(s);
                   }
               },
               y, duration)
        .SetUnscaled();
}

// A UIRect stores no scale of its own; layout takes it from the Node, about the pivot, so the
// children scale too.
Tween TweenScale(UIRect& rect, float uniform, float duration) {
    return TweenScale(rect.node(), uniform, duration);
}
Tween TweenScaleY(UIRect& rect, float y, float duration) {
    return TweenScaleY(rect.node(), y, duration);
}

Tween TweenColor(UIImage& image, Color to, float duration) {
    return Make(
        image, to, duration, [](UIImage& i) { return i.color; },
        [](UIImage& i, const Color& v) { i.color = v; });
}

// Each new colour differs from the style of the last parse, so UIText::runs() rebuilds its runs
// the next time it is called.
Tween TweenColor(UIText& text, Color to, float duration) {
    return Make(
        text, to, duration, [](UIText& t) { return t.color; },
        [](UIText& t, const Color& v) { t.color = v; });
}

// Goes through SetFillAmount, so values outside 0..1 are clamped: a target of 1.5 holds the gauge
// at 1 once the value passes it.
Tween TweenFillAmount(UIImage& image, float to, float duration) {
    return Make(
        image, to, duration, [](UIImage& i) { return i.fillAmount(); },
        [](UIImage& i, const float& v) { i.SetFillAmount(v); });
}

}  // namespace engine::ui
