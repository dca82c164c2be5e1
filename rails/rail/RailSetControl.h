// RailSetControl: an authoring aid. In the authoring tool it keeps railSetWidth equal to its node's child
// count; while the game runs it does nothing.
#pragma once
#include "engine/core/core.h"

class RailSetControl : public engine::Behaviour {
public:
    float railSetWidth = 1;

    // False in the game; an authoring tool sets it while editing a scene.
    static inline bool isAuthoring = false;

    void Update() override;
};
