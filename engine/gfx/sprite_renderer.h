// engine::SpriteRenderer: a flat coloured quad of a given size in its node's local XY plane (seen from -z),
// alpha blended by default: skid marks and other ground decals. A billboard one faces the camera.
#pragma once
#include <memory>

#include "engine/gfx/material.h"
#include "engine/gfx/renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    Behaviour* CloneOnto(SceneObject& target) const override;

    Color color = Color::White();
    Vec2 size{1, 1};
    // Optional: pattern and blending come from it, its colour multiplies `color`. Without one the quad is
    // plain, unlit and alpha blended.
    std::shared_ptr<Material> material;
    bool billboard = false;
    // A soft round spot fading to its edge instead of a sharp quad (blob shadows under wagons, glows).
    bool soft = false;
    // Among transparent things at the same distance, higher draws later (on top).
    int sortingOrder = 0;
};

}  // namespace engine
