// Renderer registration and the layer helper.
#include "engine/gfx/renderer.h"

#include "engine/core/scene_object.h"
#include "engine/gfx/render_world.h"

namespace engine {

void Renderer::Awake() {
    RenderWorld::Of(scene()).Add(this);
}

void SetLayerRecursively(SceneObject& root, int layer) {
    std::vector<Renderer*> found;
    root.GetAllInChildren<Renderer>(found);
    for (Renderer* r : found) r->layer = layer;
}

}  // namespace engine
