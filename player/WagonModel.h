// WagonModel: a wagon model as the cart sees it. The cart wears one as its skin and breaks it in the wreck;
// the model itself (pieces, blasts, shaders) lives with the rails.
#pragma once
#include "engine/core/core.h"

class WagonModel : public engine::Behaviour {
public:
    engine::Node* wagonBody = nullptr;
    engine::Vec3 InitialModelRotationUsedByPlayer{0, 0, 0};
    bool isPlayerBody = false;

    // The latest cart contact was a fatal crash: broken pieces are handed to the camera too.
    static inline bool logBreakage = false;

    virtual void ExplodeThis(engine::Vec3 _contactSpot, float _contactForce) = 0;
    virtual void AnimInvincibleShader() = 0;
    // A bomb model takes every wagon model within `_radius` of `_pos` with it; any other does nothing.
    virtual void BlastAround(engine::Vec3 _pos, float _radius) = 0;
};
