// CartHazard: something on the track that the cart can run into (a wagon slot, the juggernaut). The cart
// decides whether the contact is fatal; the hazard says how the crash is remembered and breaks apart.
#pragma once
#include <optional>

#include "engine/core/core.h"

class CartHazard : public engine::Behaviour {
public:
    // The speed (units per frame) a fatal crash is remembered with; none keeps the previous one.
    virtual std::optional<float> CrashVelocity() const { return std::nullopt; }
    virtual bool IsJuggernaut() const { return false; }
    // The cart at `_cartPosition` touched it, fatally or not: it is smashed.
    virtual void SmashedByCart(engine::Vec3 _cartPosition) = 0;
};
