// The beacon's flash: a sharp rise and a slower fade, on the run's clock (it stops with a pause).
#include "rails/specials/JuggernautBeacon.h"

#include <cmath>

#include "engine/gfx/material.h"
#include "engine/gfx/sprite_renderer.h"

float JuggernautBeacon::Brightness(double seconds) {
    const double phase = seconds * kFlashesPerSecond;
    const float t = static_cast<float>(phase - std::floor(phase));
    // On for the first fifth, then dying away: a strobe rather than a soft glow.
    return t < 0.2f ? 1.0f : std::pow(1.0f - (t - 0.2f) / 0.8f, 2.0f);
}

void JuggernautBeacon::Update() {
    const float b = Brightness(engine::Time::time());
    if (lamp) lamp->color = engine::Lerp(offColor, onColor, b);
    if (glow) glow->color = engine::Color(onColor.r, onColor.g, onColor.b, 0.85f * b);
}
