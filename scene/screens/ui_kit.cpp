// Screen building blocks.
#include "scene/screens/ui_kit.h"

#include <utility>

namespace scene::ui {

// Assembles screens from nested objects: each helper creates or decorates an object and returns a
// raw pointer for the caller to adjust further. Rect is the base, since labels, dimmers and button
// icons place their child through it and then add a text or an image. Root starts a tree in the
// scene itself, while Image and Button add to an object the caller already has.
engine::SceneObject* Rect(engine::SceneObject& parent, std::string name, const Anchor& a, Vec2 position,
                          Vec2 size) {
    engine::SceneObject* o = parent.CreateChild(std::move(name));
    auto* r = o->Add<engine::UIRect>();
    r->anchorMin = a.min;
    r->anchorMax = a.max;
    r->pivot = a.pivot;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return o;
}

// Corner anchors with a zero sizeDelta make it fill its whole area; the pivot keeps the
// component's default.
engine::SceneObject* Root(engine::Scene& scene, const std::string& name, int sortOrder) {
    engine::SceneObject* o = scene.CreateObject(name);
    auto* r = o->Add<engine::UIRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    r->sortOrder = sortOrder;
    return o;
}

engine::UIImage* Image(engine::SceneObject& object, const Color& color, std::string sprite, bool raycast) {
    auto* img = object.Add<engine::UIImage>();
    img->color = color;
    img->sprite = std::move(sprite);
    img->raycastTarget = raycast;
    return img;
}

engine::UIText* Label(engine::SceneObject& parent, std::string name, std::string text, float size,
                      const Color& color, const Anchor& a, Vec2 position, Vec2 sizeDelta, bool bold) {
    engine::SceneObject* o = Rect(parent, std::move(name), a, position, sizeDelta);
    auto* t = o->Add<engine::UIText>();
    t->SetText(std::move(text));
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    return t;
}

engine::UIImage* Dimmer(engine::SceneObject& parent, const std::string& name, const Color& color) {
    engine::SceneObject* o = Rect(parent, name, kStretch, {0, 0}, {0, 0});
    return Image(*o, color, "", true);  // catches taps so nothing behind reacts
}

engine::UIButton* Button(engine::SceneObject& object, const Color& color, const std::string& label,
                         const std::string& icon, std::function<void()> action, float fontSize) {
    Image(object, color, "button", true);
    auto* button = object.Add<engine::UIButton>();
    if (action) button->onClick.AddListener(std::move(action));  // as it is: a wrapper would need the heap
    const bool hasLabel = !label.empty();
    if (!icon.empty()) {
        // An icon is sized from sizeDelta, so the object needs its UIRect beforehand, with point
        // anchors: under kStretch sizeDelta is only the difference from the parent and may be
        // zero.
        const Vec2 size = object.Get<engine::UIRect>()->sizeDelta;
        const float side = std::min(size.x, size.y) * 0.62f;
        // Beside a label the icon moves towards the left edge: a 400 by 120 button gives side 74.4
        // and x = -200 + 55.8 = -144.2.
        auto* iconObject =
            Rect(object, "Icon", kCenter, {hasLabel ? -size.x * 0.5f + side * 0.75f : 0, 4}, {side, side});
        Image(*iconObject, Color::White(), "icon/" + icon);
    }
    if (hasLabel) {
        auto* t = Label(object, "Label", label, fontSize, Color::White(), kStretch,
                        {icon.empty() ? 0.0f : 50.0f, 6}, {0, 0});
        (void)t;
    }
    return button;
}

}  // namespace scene::ui
