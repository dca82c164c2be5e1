// Scene registration and the systems a game scene runs with.
#include "scene/scenes.h"

#include "engine/core/scene.h"
#include "engine/gfx/render_world.h"
#include "engine/gfx/screen.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_canvas.h"
#include "scene/audio/sounds.h"
#include "scene/screens/screens.h"
#include "scene/world.h"

namespace scene {

namespace {
// The busiest the game scene gets, with room to spare: a full stage of rails with a chain reaction's
// debris reaches about 5,000 objects, 600 colliders and 50 simulated bodies (bot runs). The tables behind
// them are made this large once, at load, so that they never grow (nor creep up in memory) in play.
constexpr std::size_t kMostObjects = 8192;
constexpr std::size_t kMostColliders = 1024;
constexpr std::size_t kMostBodies = 256;
}  // namespace

void AddGameSystems(engine::Scene& scene, int windowWidth, int windowHeight) {
    engine::Screen::SetSize(windowWidth, windowHeight);
    scene.Reserve(kMostObjects);
    if (!scene.GetSystem<engine::PhysicsWorld>())
        scene.AddSystem<engine::PhysicsWorld>()->Reserve(kMostObjects, kMostColliders, kMostBodies);
    if (!scene.GetSystem<engine::UICanvas>()) scene.AddSystem<engine::UICanvas>(windowWidth, windowHeight);
    engine::RenderWorld::Of(scene);
}

void RegisterScenes() {
    engine::Scene::RegisterBuilder(kLoadingScene, [](engine::Scene& s) {
        engine::Scene::Batch batch(s);
        BuildLoadingOverlay(s);
        sounds::Music();  // with a sound device, the tune is made on a worker while the overlay plays
    });
    engine::Scene::RegisterBuilder(kGameScene, [](engine::Scene& s) {
        engine::Scene::Batch batch(s);
        BuildWorld(s);
        BuildScreens(s);
    });
}

}  // namespace scene
