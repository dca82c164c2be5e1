// engine::RenderSettings: the scene-wide look: one directional light, the ambient light, the distance fog
// that hides where the stage begins, and the sky behind everything. Plain data the scene sets.
#pragma once
#include "engine/core/math.h"

namespace engine {

struct RenderSettings {
    // Direction the light travels (from the sun toward the ground), world space.
    Vec3 lightDirection{-0.3f, -0.75f, 0.6f};
    Color lightColor{1.0f, 0.96f, 0.88f, 1};
    float lightIntensity = 1.0f;
    Color ambientColor{0.55f, 0.56f, 0.62f, 1};
    bool fog = true;
    Color fogColor{0.78f, 0.86f, 0.95f, 1};
    float fogStart = 30;  // world units from the camera
    float fogEnd = 70;
    // Sky: a vertical gradient from the horizon colour (bottom of the view) to the top colour.
    Color skyTopColor{0.42f, 0.64f, 0.92f, 1};
    Color skyHorizonColor{0.78f, 0.86f, 0.95f, 1};
};

}  // namespace engine
