// JuggernautScript: the chaser sent from behind after the player brakes too long. It runs at its own speed
// along the track; reaching the cart (or being touched) it blows up every wagon model within 7 units, once.
// _jugg names the latest one so the end-of-run flush can remove it.
#pragma once
#include "engine/core/core.h"
#include "player/CartHazard.h"

class WagonControl;

class JuggernautScript : public CartHazard {
public:
    engine::Ref<WagonControl> _body;
    bool exploded = false;

    static inline engine::Ref<JuggernautScript> _jugg;

    static constexpr float kBlastRadius = 7.0f;

    void Awake() override;
    void Update() override;

    void Explode();

    bool IsJuggernaut() const override { return true; }
    void SmashedByCart(engine::Vec3 /*_cartPosition*/) override { Explode(); }
    void Remove();
};
