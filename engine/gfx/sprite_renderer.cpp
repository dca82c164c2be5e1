// SpriteRenderer copying (the quad itself is built by the renderer backend).
#include "engine/gfx/sprite_renderer.h"

#include "engine/core/scene_object.h"

namespace engine {

Behaviour* SpriteRenderer::CloneOnto(SceneObject& target) const {
    auto* c = target.Add<SpriteRenderer>();
    CopyRendererTo(*c);
    c->color = color;
    c->size = size;
    c->material = material;
    c->billboard = billboard;
    c->soft = soft;
    c->sortingOrder = sortingOrder;
    return c;
}

}  // namespace engine
