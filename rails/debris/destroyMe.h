// destroyMe: an effect object (explosion, spark) that scrolls with the ground and removes itself after
// deathtimer seconds. Every live one is listed in dml so the end-of-run flush can clear them all.
#pragma once
#include <vector>

#include "engine/core/core.h"

class destroyMe : public engine::Behaviour {
public:
    float timer = 0;
    float deathtimer = 10;

    static inline std::vector<destroyMe*> dml;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Destroy();
    static void FlushAllDMs();
};
