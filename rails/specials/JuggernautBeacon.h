// JuggernautBeacon: the flashing red lamp on the juggernaut's cabin and its glow, so the chaser reads as a
// threat at a glance. Only a look: it reads the clock and touches nothing of the run.
#pragma once
#include <memory>

#include "engine/core/core.h"

namespace engine {
struct Material;
class SpriteRenderer;
}  // namespace engine

class JuggernautBeacon : public engine::Behaviour {
public:
    std::shared_ptr<engine::Material> lamp;  // the lamp's own material, its colour flashed
    engine::SpriteRenderer* glow = nullptr;  // a soft halo, faded with the lamp
    engine::Color onColor{1, 0.2f, 0.1f, 1};
    engine::Color offColor{0.35f, 0.04f, 0.03f, 1};

    static constexpr float kFlashesPerSecond = 3;

    void Update() override;

    // How lit the lamp is, 0 to 1, at a time in seconds.
    static float Brightness(double seconds);
};
