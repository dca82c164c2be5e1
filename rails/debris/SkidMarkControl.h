// SkidMarkControl: the scene's one skid mark layer. Its node parents every live mark; marks are laid under
// the cart while braking slows it and slide away with the ground.
#pragma once
#include "engine/core/core.h"

class SkidMarkControl : public engine::Behaviour {
public:
    engine::Template skidMarkPrefab;

    static inline SkidMarkControl* _instance = nullptr;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void AddSkidMark();
    void UpdateSkidMarks();
    // Removes every live mark (the end-of-run flush, with the debris): none outlives the run.
    void FlushSkidMarks();
};
