// What the outside-service stand-ins show on screen: the full-screen advert (interstitial or rewarded
// video, with its countdown and close control), the game-service screens (achievements, leaderboard) and
// the banner strip. A behaviour mirrors the services' models into canvas elements every frame; the
// overlay's dimmer takes every tap while it shows, so the game underneath gets none, and the back key
// closes the overlay as its close control would and reaches nothing else.
#pragma once

namespace engine {
class Scene;
}

namespace scene::ui {

void BuildServiceOverlays(engine::Scene& scene);

}  // namespace scene::ui
