// The game's two named scenes: "Loading" (the logo overlay that loads the game in the background) and
// "GameScene" (everything else). RegisterScenes makes them loadable by name.
#pragma once

namespace engine {
class Scene;
}

namespace scene {

inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kGameScene = "GameScene";

void RegisterScenes();
// Adds the systems every game scene needs (physics, UI canvas, rendering data) to a fresh engine scene.
void AddGameSystems(engine::Scene& scene, int windowWidth, int windowHeight);

}  // namespace scene
