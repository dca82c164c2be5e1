// BombControl: a live bomblet thrown out of a cluster-bomb wagon. After a short random fuse (or at once,
// three times in ten) it blows up and breaks every wagon model within 3 units, which chains explosions.
#pragma once
#include "engine/core/core.h"

class BombControl : public engine::Behaviour {
public:
    float timer = 0;

    static constexpr float kBlastRadius = 3.0f;
    // Told of every bomblet's blast, with where it went off (the sound of the blast listens).
    static inline engine::Event<engine::Vec3> onBlast;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Explode();

private:
    bool exploded_ = false;
};
