// RailControl: one crossing rail laid across the player's track. On Init it decides once whether it is an
// empty crossing (optional stones and column) or a conveyor of wagon slots in one of the patterns of
// positionsPresets; every frame it slides its wagons, scrolls toward the cart, arms the slots' colliders
// near the cart and removes itself past the stage's far end.
#pragma once
#include <vector>

#include "engine/core/core.h"
#include "engine/core/pool_allocator.h"

namespace engine {
class TextLabel3D;
}
class EnemyControl;

class RailControl : public engine::Behaviour {
public:
    engine::Node* railEnemySlot = nullptr;
    engine::Node* railRightEnd = nullptr;
    engine::Node* railLeftEnd = nullptr;
    engine::Ref<engine::SceneObject> column;
    // A rail is spawned per unit of distance: its lists reuse storage like its objects.
    engine::PooledVector<engine::Ref<engine::SceneObject>> rails;
    engine::PooledVector<engine::Ref<engine::SceneObject>> stones;
    engine::TextLabel3D* recordPanel = nullptr;
    float thisRailConveySpeed = 1;
    int thisRailWagons = 5;
    engine::PooledVector<EnemyControl*> emcPool;
    bool isColliderActivated = false;
    float thisRailConveyDirection = 1;
    engine::Vec3 startposition{0, 0, 0};
    int thisRailDistance = 0;
    engine::Vec3 dirv{0, 0, 0};

    // Local x offsets of each wagon pattern, in spawn order. The +12.5 of pattern 4 and the +8 of pattern
    // 12 are deliberate: those wagons start apart from their group.
    static inline std::vector<std::vector<float>> positionsPresets = {
        {-15.5f},
        {-15.5f, -14.0f},
        {-15.5f, -14.0f, -12.5f},
        {-15.5f, -14.0f, -12.5f, -11.0f},
        {-15.5f, -14.0f, 12.5f, -11.0f, -9.5f},
        {-15.5f, -11.0f},
        {-15.5f, -9.5f},
        {-15.5f, -8.0f},
        {-15.5f, -6.5f},
        {-15.5f, -11.0f, -6.5f},
        {-15.5f, -11.0f, -9.5f},
        {-15.5f, -8.0f, -6.5f},
        {-15.5f, -14.0f, 8.0f, -6.5f},
    };

    void Awake() override;
    void Start() override;
    void Update() override;

    void Init(float _startTimedelta, bool _onlySafe);
    void UpdateWagons();
    void ActivateCollider();
    void ExplodeAllWagons();
    void DestroyByStageEnd();

    // The pattern a draw r in [0, 100] selects from a cumulative pattern row.
    static int ChoosePattern(const std::vector<float>& T, float r);
};
