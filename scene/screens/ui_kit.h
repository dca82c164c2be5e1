// Building blocks of the screens: rectangles, images, labels and buttons on the 1080 x 1920 canvas, in
// the game's look (chunky rounded buttons with a lip, icon plates, soft panels).
#pragma once
#include <functional>
#include <string>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace scene::ui {

using engine::Color;
using engine::Vec2;

struct Anchor {
    Vec2 min, max, pivot;
};
inline constexpr Anchor kCenter{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchor kTop{{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}};
inline constexpr Anchor kBottom{{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}};
inline constexpr Anchor kTopLeft{{0, 1}, {0, 1}, {0.5f, 0.5f}};
inline constexpr Anchor kTopRight{{1, 1}, {1, 1}, {0.5f, 0.5f}};
inline constexpr Anchor kStretch{{0, 0}, {1, 1}, {0.5f, 0.5f}};

// Names, texts and sprites are taken by value and moved into the pieces: a screen built while the run is
// frozen (the continue offer) makes each string once, not twice.
engine::SceneObject* Rect(engine::SceneObject& parent, std::string name, const Anchor& a, Vec2 position,
                          Vec2 size);
engine::SceneObject* Root(engine::Scene& scene, const std::string& name, int sortOrder = 0);
engine::UIImage* Image(engine::SceneObject& object, const Color& color, std::string sprite = {},
                       bool raycast = false);
engine::UIText* Label(engine::SceneObject& parent, std::string name, std::string text, float size,
                      const Color& color, const Anchor& a = kStretch, Vec2 position = {0, 0},
                      Vec2 sizeDelta = {0, 0}, bool bold = true);
// A full-screen dimmer image.
engine::UIImage* Dimmer(engine::SceneObject& parent, const std::string& name, const Color& color);
// A chunky button: plate in `color`, an optional icon and label; onClick bound to `action`.
engine::UIButton* Button(engine::SceneObject& object, const Color& color, const std::string& label,
                         const std::string& icon, std::function<void()> action, float fontSize = 64);

}  // namespace scene::ui
