// Rumble: the pulse tables and SDL game-controller rumble.
#include "engine/input/sdl_rumble.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

// Holds an open SDL handle for each attached controller, from ControllerAdded until
// ControllerRemoved or destruction closes it. Play picks a static pulse table and sends its first
// pulse at once; later pulses go out from Update, which compares the caller's clock with nextAt_.
// Without regular Update calls a multi-pulse pattern stops after its first pulse.
Rumble::~Rumble() {
    for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

// playing_ keeps a pointer to the returned table between frames, which is why the tables are
// static.
const std::vector<RumblePulse>& Rumble::Pattern(RumbleKind kind) {
    // Light and medium are single taps of the fast motor; heavy adds the slow one; failure is a hard
    // knock followed by two fading shudders.
    static const std::vector<RumblePulse> light = {{0.0f, 0.35f, 40, 0}};
    static const std::vector<RumblePulse> medium = {{0.25f, 0.6f, 70, 0}};
    static const std::vector<RumblePulse> heavy = {{0.85f, 0.9f, 140, 0}};
    // With punctual updates the pulses start at 0, 310 (220 + 90) and 510 ms (310 + 120 + 80).
    static const std::vector<RumblePulse> failure = {
        {1.0f, 1.0f, 220, 90}, {0.6f, 0.5f, 120, 80}, {0.35f, 0.3f, 90, 0}};
    switch (kind) {
        case RumbleKind::Light:
            return light;
        case RumbleKind::Medium:
            return medium;
        case RumbleKind::Heavy:
            return heavy;
        case RumbleKind::Failure:
        default:
            return failure;
    }
}

bool Rumble::IsSupported() const {
    for (void* c : controllers_) {
        if (SDL_GameControllerHasRumble(static_cast<SDL_GameController*>(c))) return true;
    }
    return false;
}

void Rumble::Pulse(const RumblePulse& p) {
    // Clamping first keeps the conversion within 16 bits; 0.35 becomes 22937.
    const auto low = static_cast<Uint16>(std::clamp(p.low, 0.0f, 1.0f) * 65535.0f);
    const auto high = static_cast<Uint16>(std::clamp(p.high, 0.0f, 1.0f) * 65535.0f);
    for (void* c : controllers_) {
        auto* gc = static_cast<SDL_GameController*>(c);
        if (SDL_GameControllerHasRumble(gc))
            SDL_GameControllerRumble(gc, low, high, static_cast<Uint32>(p.milliseconds));
    }
}

bool Rumble::Play(RumbleKind kind) {
    if (!IsSupported()) return false;
    playing_ = &Pattern(kind);
    next_ = 0;
    // Makes the first pulse due immediately, on the clock of the last Update.
    nextAt_ = now_;
    Update(now_);
    return true;
}

void Rumble::Update(std::uint64_t nowMs) {
    now_ = nowMs;
    while (playing_ && next_ < playing_->size() && now_ >= nextAt_) {
        const RumblePulse& p = (*playing_)[next_++];
        Pulse(p);
        // Counted from the actual send time, so a late frame delays the remaining pulses instead
        // of cutting them short.
        nextAt_ = now_ + static_cast<std::uint64_t>(p.milliseconds + p.pauseAfter);
    }
    // Cleared once the last pulse is sent, while the motors may still be running it out.
    if (playing_ && next_ >= playing_->size()) playing_ = nullptr;
}

void Rumble::ControllerAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) return;
    // Compared by instance id because device indices shift as controllers come and go.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    for (void* c : controllers_) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(c))) ==
            id) {
            SDL_GameControllerClose(gc);  // already open: SDL counts opens, drop the extra one
            return;
        }
    }
    controllers_.push_back(gc);
}

void Rumble::ControllerRemoved(int instanceId) {
    for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        auto* gc = static_cast<SDL_GameController*>(*it);
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)) == instanceId) {
            SDL_GameControllerClose(gc);
            // Erasing invalidates the iterator, so the loop must end here.
            controllers_.erase(it);
            return;
        }
    }
}

}  // namespace engine
