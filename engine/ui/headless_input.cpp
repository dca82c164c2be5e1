// HeadlessInput: scripted pointer, key and text input, at pixels or on named UI elements.
#include "engine/ui/headless_input.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"

namespace engine {

// Feeds scripted input into engine::Input and turns element names into the pixels to press. The
// plain calls pass straight on to the Input::Feed functions, while the element calls search the
// scene, take the centre of the element's rect and map it through the scene's UICanvas. Both kinds
// of lookup rest on one search: FindElement and CenterOf throw, TryFind and TryCenterOf report
// failure through their result. The search keeps its work stack in thread-local storage, shared by
// the instances on a thread.
void HeadlessInput::PointerDown(Vec2 pixels, int id) {
    Input::FeedPointerDown(id, pixels);
}
void HeadlessInput::PointerMove(Vec2 pixels, int id) {
    Input::FeedPointerMove(id, pixels);
}
void HeadlessInput::PointerUp(Vec2 pixels, int id) {
    Input::FeedPointerUp(id, pixels);
}

void HeadlessInput::Tap(Vec2 pixels, int id) {
    PointerDown(pixels, id);
    PointerUp(pixels, id);
}

namespace {
// The search runs on every menu frame of the bot: its stack keeps its room from one search to the next.
thread_local std::vector<const SceneObject*> t_searchStack;
}  // namespace

// Walks the hierarchy depth first with an explicit stack, in the order roots and children are
// listed. An active match ends the walk at once; an inactive one is remembered and the walk goes
// on, so an active element later in the order still wins.
SceneObject* HeadlessInput::Search(const std::string& element, SceneObject** inactiveMatch) const {
    *inactiveMatch = nullptr;
    if (element.empty()) return nullptr;
    const std::size_t slash = element.find('/');
    // Without a slash, find gives npos and the whole name is taken. For "Menu/Play" slash is 4, so
    // first is "Menu" and FindChild is later given "Play".
    const std::string_view first = std::string_view(element).substr(0, slash);
    // Search inactive objects too, so that an inactive element is reported as such, not as unknown.
    std::vector<const SceneObject*>& stack = t_searchStack;
    stack.clear();
    // Pushed in reverse, so that the first root is popped first; children are pushed the same way
    // below.
    for (auto it = scene_->roots().rbegin(); it != scene_->roots().rend(); ++it) stack.push_back(*it);
    SceneObject* found = nullptr;
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        if (o->isDestroyed()) continue;
        if (o->name() == first) {
            SceneObject* candidate = const_cast<SceneObject*>(o);
            if (slash != std::string::npos) {
                SceneObject* deeper = candidate->FindChild(element.substr(slash + 1));
                // The children are not pushed here: FindChild has already looked below this object
                // for the rest of the path.
                if (!deeper) continue;
                candidate = deeper;
            }
            if (candidate->activeInHierarchy()) {
                found = candidate;
                break;
            }
            if (!*inactiveMatch) *inactiveMatch = candidate;
        }
        const auto& children = o->node().children();
        for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(&(*c)->object());
    }
    // Leaves no object pointers behind after an early break; clear keeps the capacity.
    stack.clear();
    return found;
}

SceneObject& HeadlessInput::FindElement(const std::string& element) const {
    if (element.empty()) throw std::invalid_argument("no UI element named \"\"");
    SceneObject* inactiveMatch = nullptr;
    if (SceneObject* found = Search(element, &inactiveMatch)) return *found;
    if (inactiveMatch) throw std::invalid_argument("UI element \"" + element + "\" is inactive");
    throw std::invalid_argument("no UI element named \"" + element + "\"");
}

SceneObject* HeadlessInput::TryFind(const std::string& element) const {
    SceneObject* inactiveMatch = nullptr;
    return Search(element, &inactiveMatch);
}

bool HeadlessInput::TryCenterOf(const std::string& element, Vec2& at) const {
    const SceneObject* o = TryFind(element);
    return o && TryCenterOf(*o, at);
}

bool HeadlessInput::TryCenterOf(const SceneObject& element, Vec2& at) const {
    // The caller may have held the element for several frames, so its state is checked again. On
    // failure at stays untouched.
    if (element.isDestroyed() || !element.activeInHierarchy() || !element.Get<UIRect>()) return false;
    const UICanvas* canvas = scene_->GetSystem<UICanvas>();
    if (!canvas) return false;
    at = canvas->CanvasToScreen(UIRect::FrameOf(element).World().center());
    return true;
}
Vec2 HeadlessInput::CenterOf(const std::string& element) const {
    SceneObject& o = FindElement(element);
    if (!o.Get<UIRect>()) throw std::invalid_argument("\"" + element + "\" is not a UI element");
    const UICanvas* canvas = scene_->GetSystem<UICanvas>();
    if (!canvas) throw std::invalid_argument("the scene has no UI canvas");
    return canvas->CanvasToScreen(UIRect::FrameOf(o).World().center());
}

Vec2 HeadlessInput::PointerDownOn(const std::string& element, int id) {
    const Vec2 at = CenterOf(element);
    PointerDown(at, id);
    return at;
}

Vec2 HeadlessInput::PointerUpOn(const std::string& element, int id) {
    const Vec2 at = CenterOf(element);
    PointerUp(at, id);
    return at;
}

Vec2 HeadlessInput::TapOn(const std::string& element, int id) {
    // Resolved before anything is fed: when CenterOf throws, no input event is left behind.
    const Vec2 at = CenterOf(element);
    Tap(at, id);
    return at;
}

void HeadlessInput::Back() {
    KeyPress(Key::Escape);
}
void HeadlessInput::KeyDown(Key k, std::uint8_t mods) {
    Input::FeedKeyDown(k, mods);
}
void HeadlessInput::KeyUp(Key k) {
    Input::FeedKeyUp(k);
}

void HeadlessInput::KeyPress(Key k, std::uint8_t mods) {
    KeyDown(k, mods);
    KeyUp(k);
}

void HeadlessInput::Text(const std::string& utf8) {
    Input::FeedText(utf8);
}

}  // namespace engine
