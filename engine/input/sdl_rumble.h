// engine::Rumble: short vibrations on attached game controllers through SDL's rumble, as patterns of
// pulses for the kinds light, medium, heavy and failure. Supported only while a rumble-capable controller
// is attached; Play does nothing (and says so) otherwise. The window owns one and tells it about
// controllers coming and going; a platform::Haptics implementation wraps it (see docs/rendering.md).
#pragma once
#include <cstdint>
#include <vector>

namespace engine {

enum class RumbleKind { Light, Medium, Heavy, Failure };

struct RumblePulse {
    float low;   // 0..1, the heavy low-frequency motor
    float high;  // 0..1, the light high-frequency motor
    int milliseconds;
    int pauseAfter;  // silence before the next pulse, milliseconds
};

class Rumble {
public:
    Rumble() = default;
    ~Rumble();
    Rumble(const Rumble&) = delete;
    Rumble& operator=(const Rumble&) = delete;

    // The pulses of a kind (plain data, the same everywhere).
    static const std::vector<RumblePulse>& Pattern(RumbleKind kind);

    bool IsSupported() const;
    // Starts the pattern on every rumble-capable controller, replacing one still playing. False when
    // nothing can rumble.
    bool Play(RumbleKind kind);
    // Steps a multi-pulse pattern; the window calls it every frame with the current time in milliseconds.
    void Update(std::uint64_t nowMs);

    // Controller hot-plug (SDL device index when added, instance id when removed).
    void ControllerAdded(int deviceIndex);
    void ControllerRemoved(int instanceId);
    int controllerCount() const { return static_cast<int>(controllers_.size()); }

private:
    void Pulse(const RumblePulse& p);
    std::vector<void*> controllers_;  // SDL_GameController*
    const std::vector<RumblePulse>* playing_ = nullptr;
    std::size_t next_ = 0;
    std::uint64_t nextAt_ = 0;
    std::uint64_t now_ = 0;
};

}  // namespace engine
