// engine::Input: the pointer, key and text state of the current frame, static like engine::Time.
// Backends feed it (the SDL pump in a window, engine::HeadlessInput in tests and the headless driver);
// engine::UICanvas and behaviours read it.
//
// Frame order: the loop calls Input::BeginFrame() once per frame, *before* it feeds that frame's platform
// events (step 1 of the frame), then runs Scene::Frame. BeginFrame drops last frame's transitions (downs,
// ups, key presses, text, back key) and keeps what is held (touches and their positions, held keys).
// Everything fed after BeginFrame is "this frame" until the next BeginFrame: UICanvas dispatches it in
// step 4, Update reads it in step 6. Feed between frames: an event fed from inside a frame is seen by the
// readers that come after it in that frame, but the canvas has dispatched already (step 4), so it never
// reaches a pointer hook.
//
// Pixels: window pixels with the origin at the bottom-left (the SDL pump flips its top-left y).
// The mouse is touch 0 while its button is held; real touches use ids 1 and up. Space and gamepad A are a
// finger held on the play area (pointer id kHoldPointerId, see engine/ui/ui_hold_target.h); they are not
// touches and do not count in touchCount().
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace engine {

struct Touch {
    int id = 0;           // 0 = mouse or first touch
    Vec2 position{0, 0};  // window pixels, origin bottom-left
};

// One input event of this frame, in the order it was fed.
struct InputEvent {
    enum class Type : std::uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Text };
    Type type = Type::PointerDown;
    int pointerId = 0;       // pointer events
    Vec2 position{0, 0};     // pointer events: window pixels, origin bottom-left
    Key key = Key::Unknown;  // key events
    std::uint8_t mods = kModNone;
    bool repeat = false;  // a key-down repeated by holding the key
    std::string text;     // Text: UTF-8 as typed
};

class Input {
public:
    static constexpr int kMousePointerId = 0;
    static constexpr int kHoldPointerId = 1000;  // Space / gamepad A on the play area
    static constexpr int kMaxTouches = 10;

    // --- reading ---
    // Pointers currently down (the mouse while a button is held, every finger on the screen).
    static int touchCount() { return static_cast<int>(touches_.size()); }
    // The i-th pointer down, in the order they went down (touch 0 is the oldest); an index out of range
    // reads a touch with id -1 at (0, 0).
    static const Touch& GetTouch(int i);
    // Every event fed since BeginFrame, in order (UICanvas dispatches these).
    static const std::vector<InputEvent>& events() { return events_; }
    // A pointer went down / came up this frame (any pointer; the hold keys are not pointers here).
    static bool anyPointerDown();
    static bool anyPointerUp();

    static bool GetKey(Key k);      // held now
    static bool GetKeyDown(Key k);  // pressed this frame (repeats excluded)
    static bool GetKeyUp(Key k);    // released this frame
    // Escape, gamepad B or the phone's back button released this frame, and not taken by the back-key
    // handler.
    static bool backKeyReleased();
    // An overlay that covers the game (an advert, a service screen) owns the back key while it shows: the
    // first look at a back key released in a frame asks the handler, and when it takes the key (returns
    // true) the key reads as not released for everyone else in that frame. One handler; null clears it.
    static void SetBackKeyHandler(std::function<bool()> handler);
    // Space or gamepad A held now: the play area is held.
    static bool holdActive();

    // --- feeding (backends) ---
    // Pointer ids are 0 .. kHoldPointerId - 1; others are ignored (the hold id is the canvas's own).
    static void BeginFrame();
    static void FeedPointerDown(int id, Vec2 pixels);
    static void FeedPointerMove(int id, Vec2 pixels);
    static void FeedPointerUp(int id, Vec2 pixels);
    static void FeedKeyDown(Key k, std::uint8_t mods = kModNone, bool repeat = false);
    static void FeedKeyUp(Key k);
    static void FeedText(const std::string& utf8);
    // Releases every held pointer and key with the matching events (focus loss, window closing).
    static void ReleaseAll();

    // Back to launch state (tests).
    static void Reset();

private:
    static std::size_t TouchIndex(int id);
    static inline std::vector<Touch> touches_;
    static inline std::vector<InputEvent> events_;
    static inline bool held_[static_cast<int>(Key::Count)] = {};
    static inline bool down_[static_cast<int>(Key::Count)] = {};
    static inline bool up_[static_cast<int>(Key::Count)] = {};
    static inline std::function<bool()> backKeyHandler_;
    static inline bool backKeyAsked_ = false;  // the handler has had this frame's release
    static inline bool backKeyTaken_ = false;
};

}  // namespace engine
