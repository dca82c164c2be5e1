// SkidMarkEntity: one skid mark. Its length follows the cart's speed when laid; it fades through its
// gradient over 3 seconds and then removes itself.
#pragma once
#include "engine/core/core.h"

namespace engine {
class SpriteRenderer;
}

class SkidMarkEntity : public engine::Behaviour {
public:
    engine::Gradient col;
    float runtime = 3;
    engine::SpriteRenderer* spr1 = nullptr;
    engine::SpriteRenderer* spr2 = nullptr;

    void Awake() override;
    void Update() override;
};
