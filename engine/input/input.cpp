// engine::Input: per-frame pointer, key and text state fed by the backends.
#include "engine/input/input.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
// Turns fed input into two kinds of state: what is held (touches_ and held_), which lasts across
// frames, and what happened this frame (events_, down_, up_). Accepted feeds update the held state
// where it applies and append to events_, so pointer transitions are found by scanning events_
// while key transitions are read from the flag arrays. BeginFrame clears just the per-frame part,
// so it has to run before the frame's first feed or that input is lost.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
int Index(Key k) {
    return static_cast<int>(k);
}
bool ValidKey(Key k) {
    return k > Key::Unknown && k < Key::Count;
}
// Ids 0 to 999 pass; 1000 is refused, so a fed pointer can never pass for the hold id.
bool ValidPointer(int id) {
    return id >= 0 && id < Input::kHoldPointerId;
}
}  // namespace

const Touch& Input::GetTouch(int i) {
    // Static, so the returned reference outlives the call. The other return points into touches_,
    // where a later feed can invalidate it.
    static const Touch kNoTouch{-1, {0, 0}};
    if (i < 0 || i >= touchCount()) return kNoTouch;
    return touches_[static_cast<std::size_t>(i)];
}

std::size_t Input::TouchIndex(int id) {
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        if (touches_[i].id == id) return i;
    }
    return kNone;
}

// Looks at events, not touches_: a tap pressed and released within one frame still counts although
// touchCount() is back to 0.
bool Input::anyPointerDown() {
    return std::any_of(events_.begin(), events_.end(),
                       [](const InputEvent& e) { return e.type == InputEvent::Type::PointerDown; });
}

bool Input::anyPointerUp() {
    return std::any_of(events_.begin(), events_.end(),
                       [](const InputEvent& e) { return e.type == InputEvent::Type::PointerUp; });
}

bool Input::GetKey(Key k) {
    return ValidKey(k) && held_[Index(k)];
}
bool Input::GetKeyDown(Key k) {
    return ValidKey(k) && down_[Index(k)];
}
bool Input::GetKeyUp(Key k) {
    return ValidKey(k) && up_[Index(k)];
}

bool Input::backKeyReleased() {
    if (!(GetKeyUp(Key::Escape) || GetKeyUp(Key::GamepadB) || GetKeyUp(Key::Back))) return false;
    // The answer is cached until BeginFrame. The flag is set before the handler runs, so a handler
    // that calls backKeyReleased() itself does not recurse.
    if (!backKeyAsked_) {
        backKeyAsked_ = true;
        // A copy: the handler may replace itself.
        if (std::function<bool()> handler = backKeyHandler_) backKeyTaken_ = handler();
    }
    return !backKeyTaken_;
}

void Input::SetBackKeyHandler(std::function<bool()> handler) {
    backKeyHandler_ = std::move(handler);
}

bool Input::holdActive() {
    return GetKey(Key::Space) || GetKey(Key::GamepadA);
}

void Input::BeginFrame() {
    events_.clear();  // keeps its capacity: no allocation in a steady frame
    std::memset(down_, 0, sizeof(down_));
    std::memset(up_, 0, sizeof(up_));
    backKeyAsked_ = false;
    backKeyTaken_ = false;
}

void Input::FeedPointerDown(int id, Vec2 pixels) {
    if (!ValidPointer(id)) return;
    const std::size_t i = TouchIndex(id);
    if (i != kNone) {
        // A second down without an up (a lost event): close the old press first so every down has its up.
        FeedPointerUp(id, touches_[i].position);
    }
    // With ten touches down, a new pointer leaves neither touch nor event, and its later moves and
    // up are ignored because TouchIndex finds nothing.
    if (touches_.size() >= static_cast<std::size_t>(kMaxTouches)) return;
    touches_.push_back({id, pixels});
    InputEvent e;
    e.type = InputEvent::Type::PointerDown;
    e.pointerId = id;
    e.position = pixels;
    events_.push_back(std::move(e));
}

void Input::FeedPointerMove(int id, Vec2 pixels) {
    if (!ValidPointer(id)) return;
    const std::size_t i = TouchIndex(id);
    if (i == kNone) return;  // hover without a press is not a touch
    touches_[i].position = pixels;
    InputEvent e;
    e.type = InputEvent::Type::PointerMove;
    e.pointerId = id;
    e.position = pixels;
    events_.push_back(std::move(e));
}

void Input::FeedPointerUp(int id, Vec2 pixels) {
    if (!ValidPointer(id)) return;
    const std::size_t i = TouchIndex(id);
    if (i == kNone) return;  // an up with no down (the press began outside the window)
    // Erasing keeps the press order but shifts indices: with ids 0, 1, 2 down, lifting 1 puts id 2
    // at index 1.
    touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
    InputEvent e;
    e.type = InputEvent::Type::PointerUp;
    e.pointerId = id;
    e.position = pixels;
    events_.push_back(std::move(e));
}

void Input::FeedKeyDown(Key k, std::uint8_t mods, bool repeat) {
    if (!ValidKey(k)) return;
    if (held_[Index(k)] && !repeat) repeat = true;  // the backend lost the key-up: treat as a repeat
    if (!repeat) down_[Index(k)] = true;
    held_[Index(k)] = true;
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = k;
    e.mods = mods;
    e.repeat = repeat;
    events_.push_back(std::move(e));
}

void Input::FeedKeyUp(Key k) {
    if (!ValidKey(k) || !held_[Index(k)]) return;
    held_[Index(k)] = false;
    // down_ stays set, so a key tapped within one frame reads as both pressed and released, but
    // not held.
    up_[Index(k)] = true;
    InputEvent e;
    e.type = InputEvent::Type::KeyUp;
    e.key = k;
    events_.push_back(std::move(e));
}

void Input::FeedText(const std::string& utf8) {
    if (utf8.empty()) return;
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = utf8;
    events_.push_back(std::move(e));
}

void Input::ReleaseAll() {
    while (!touches_.empty()) FeedPointerUp(touches_.back().id, touches_.back().position);
    // Starts at 1 to skip Key::Unknown, which FeedKeyUp would reject anyway.
    for (int k = 1; k < Index(Key::Count); ++k) {
        if (held_[k]) FeedKeyUp(static_cast<Key>(k));
    }
}

// Unlike ReleaseAll, drops held input without any up events, and also forgets the back-key
// handler.
void Input::Reset() {
    touches_.clear();
    events_.clear();
    std::memset(held_, 0, sizeof(held_));
    std::memset(down_, 0, sizeof(down_));
    std::memset(up_, 0, sizeof(up_));
    backKeyHandler_ = nullptr;
    backKeyAsked_ = false;
    backKeyTaken_ = false;
}

}  // namespace engine
