// CoinControl: a pickup that drifts toward the cart with the ground, bobbing and spinning, and is collected
// when it reaches the cart's z. The copy added to the coin pieces of a broken coin wagon has no coinModel
// and only moves to the stage start; its piece stays debris.
#pragma once
#include "engine/core/core.h"

class CoinControl : public engine::Behaviour {
public:
    engine::Node* coinModel = nullptr;
    float moveHeight = 0.25f;
    float moveTimeMag = 3;
    engine::Vec3 rotateAmount{0, 0, 1};
    float timestack = 0;
    engine::Vec3 modelinitposition{0, 0, 0};
    engine::Vec3 modelMoveHeight{0, 0, 0};
    bool isEatten = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void DoEatAnim();
};
