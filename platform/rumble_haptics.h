// platform::RumbleHaptics: the game's haptics on a desktop, played by a rumble-capable gamepad through the
// window's engine::Rumble. Without one it reports "not supported" and plays nothing.
#pragma once
#include "engine/input/sdl_rumble.h"
#include "platform/haptics.h"

namespace platform {

class RumbleHaptics final : public Haptics {
public:
    explicit RumbleHaptics(engine::Rumble& rumble) : rumble_(rumble) {}
    bool IsSupported() const override { return rumble_.IsSupported(); }
    void Play(HapticKind kind) override;

private:
    engine::Rumble& rumble_;
};

}  // namespace platform
