// The screens of the game: the loading overlay of the first scene, and in "GameScene" the HUD, the title,
// the skin shop, every popup template and the developer panel, all on the 1080 x 1920 canvas.
#pragma once

namespace engine {
class Scene;
}

namespace scene {

void BuildLoadingOverlay(engine::Scene& scene);
void BuildScreens(engine::Scene& scene);

}  // namespace scene
