// engine::Key and key modifiers: the keys the game and its text fields react to, independent of the
// window backend (the SDL pump maps its key codes onto these). Gamepad buttons count as keys.
#pragma once
#include <cstdint>

namespace engine {

enum class Key : std::uint8_t {
    Unknown = 0,
    // Letters and digits (Ctrl+A selects all in a text field).
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    // Editing and navigation.
    Escape,
    Enter,
    Backspace,
    Delete,
    Tab,
    Space,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    // The phone's back button (Android back).
    Back,
    // Gamepad: A holds the play area like Space, B is a back key like Escape.
    GamepadA,
    GamepadB,
    Count
};

// Modifier bits carried by a key-down.
enum KeyMod : std::uint8_t {
    kModNone = 0,
    kModShift = 1 << 0,
    kModCtrl = 1 << 1,
    kModAlt = 1 << 2,
};

// Keys that release "the back key": Escape, a gamepad's B and the phone's back button.
constexpr bool IsBackKey(Key k) {
    return k == Key::Escape || k == Key::GamepadB || k == Key::Back;
}
// Keys that act as a finger held on the play area: Space and a gamepad's A.
constexpr bool IsHoldKey(Key k) {
    return k == Key::Space || k == Key::GamepadA;
}

}  // namespace engine
