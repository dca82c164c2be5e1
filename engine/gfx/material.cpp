// Material construction and its colour tween.
#include "engine/gfx/material.h"

#include "engine/core/pool_allocator.h"

namespace engine {

std::shared_ptr<Material> Material::Create(std::string name, Color color, Blending blending,
                                           TexturePattern pattern) {
    // Effects and skid marks that fade on their own carry a material each: its storage is reused.
    auto m = std::allocate_shared<Material>(PoolAllocator<Material>());
    m->name = std::move(name);
    m->color = color;
    m->blending = blending;
    m->pattern = pattern;
    return m;
}

Tween TweenMaterialColor(SceneObject* target, std::shared_ptr<Material> material, Color to, float duration) {
    std::weak_ptr<Material> weak = material;
    return TweenTo<Color>(
        target,
        [weak] {
            auto m = weak.lock();
            return m ? m->color : Color::Clear();
        },
        [weak](const Color& c) {
            if (auto m = weak.lock()) m->color = c;
        },
        to, duration);
}

}  // namespace engine
