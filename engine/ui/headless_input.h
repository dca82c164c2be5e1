// engine::HeadlessInput: the input source of tests and the headless driver. It feeds engine::Input as the
// window backend would, at window pixels, or on a named UI element (at the centre of its rect, through the
// scene's UICanvas mapping): a real press there, so whatever lies on top of the element takes it.
// Elements are found by scene-object name or by a path "Parent/Child": the first segment anywhere in the
// hierarchy (first match in draw order), each further one below the previous as SceneObject::FindChild
// does (a direct child first, then deeper). An unknown or inactive element throws std::invalid_argument.
// Call engine::Input::BeginFrame() before feeding a frame's input, then run scene.Frame().
#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

class Scene;
class SceneObject;

class HeadlessInput {
public:
    explicit HeadlessInput(Scene& scene) : scene_(&scene) {}

    void PointerDown(Vec2 pixels, int id = Input::kMousePointerId);
    void PointerMove(Vec2 pixels, int id = Input::kMousePointerId);
    void PointerUp(Vec2 pixels, int id = Input::kMousePointerId);
    // Down and up in the same frame.
    void Tap(Vec2 pixels, int id = Input::kMousePointerId);
    // On an element's centre; returns the pixel position used.
    Vec2 PointerDownOn(const std::string& element, int id = Input::kMousePointerId);
    Vec2 PointerUpOn(const std::string& element, int id = Input::kMousePointerId);
    Vec2 TapOn(const std::string& element, int id = Input::kMousePointerId);
    // The element's centre in window pixels (throws like the above).
    Vec2 CenterOf(const std::string& element) const;
    // The named active element (throws std::invalid_argument when unknown or inactive).
    SceneObject& FindElement(const std::string& element) const;
    // The centre of an active UI element, or false (nothing thrown) when there is none: for callers that
    // poll for buttons frame after frame.
    bool TryCenterOf(const std::string& element, Vec2& at) const;
    // The same for an element already found: false when it is gone, inactive or not a UI element.
    bool TryCenterOf(const SceneObject& element, Vec2& at) const;
    // The named active element, or nullptr (nothing thrown).
    SceneObject* TryFind(const std::string& element) const;

    void Back();  // the back key pressed and released
    void KeyDown(Key k, std::uint8_t mods = kModNone);
    void KeyUp(Key k);
    void KeyPress(Key k, std::uint8_t mods = kModNone);  // down and up
    void Text(const std::string& utf8);

private:
    // The active element, or nullptr with the first inactive match (if any) in inactiveMatch.
    SceneObject* Search(const std::string& element, SceneObject** inactiveMatch) const;
    Scene* scene_;
};

}  // namespace engine
