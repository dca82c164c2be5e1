// CoinWagonControl: a coin-type wagon that travels toward the cart and bursts open into coins and pieces
// when it reaches the cart's z; it lingers 7 seconds after bursting or until it leaves the stage.
#pragma once
#include "engine/core/core.h"

class WagonControl;

class CoinWagonControl : public engine::Behaviour {
public:
    engine::Ref<WagonControl> _thisWagon;
    bool isExploded = false;
    float timer = 7;

    void Awake() override;
    void Update() override;

    void Explode();
};
