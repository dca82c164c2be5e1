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

void AddGameSystems(engine::Scene& scene, int windowWidth, int windowHeight) {
    engine::Screen::SetSize(windowWidth, windowHeight);
    if (!scene.GetSystem<engine::PhysicsWorld>()) scene.AddSystem<engine::PhysicsWorld>();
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
