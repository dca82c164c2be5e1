// RailControl: one crossing rail laid across the player's track. On Init it decides once whether it is an
// empty crossing (optional stones and column) or a conveyor of wagon slots in one of the patterns of
// positionsPresets; every frame it slides its wagons, scrolls toward the cart, arms the slots' colliders
// near the cart and removes itself past the stage's far end.
#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/pool_allocator.h"

namespace engine {
class TextLabel3D;
}
class EnemyControl;
class RunStage;

// Lays a rail's scenery on demand, so that Init makes only the pieces it keeps: an empty crossing keeps no
// track and rarely a stone or the column, a wagon rail keeps the track alone. Pieces come back in the
// state the rail expects to find them: stones and the column inactive, the record marker shown.
class RailKit {
public:
    static constexpr std::size_t kTracks = 8;
    static constexpr std::size_t kStones = 3;

    virtual ~RailKit() = default;
    virtual engine::SceneObject* Track(engine::SceneObject& rail, std::size_t i) const = 0;
    virtual engine::SceneObject* Stone(engine::SceneObject& rail, std::size_t i) const = 0;
    virtual engine::SceneObject* Column(engine::SceneObject& rail) const = 0;
    virtual engine::TextLabel3D* RecordMarker(engine::SceneObject& rail) const = 0;
};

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
    // When set, the pieces above are not built beforehand: Init lays the ones it keeps through it. Without
    // one, Init works on the pieces already listed and destroys those it drops.
    std::shared_ptr<const RailKit> kit;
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

private:
    // The turn and shift an empty crossing gives a stone it keeps.
    struct StoneTurn {
        bool kept = false;
        float yaw = 0;
        float shift = 0;
    };
    void LayEmptyCrossing(bool panelShown);
    void LayWagonRail(RunStage* stage);
    // Builds the kept pieces through the kit (their Awake once all are wired, as a spawn would), then
    // shows the marker as the record book says and turns on the kept scenery.
    void LayFromKit(std::size_t tracks, const std::array<StoneTurn, RailKit::kStones>& stoneTurns,
                    bool keepColumn);
    static void TurnStone(engine::SceneObject& stone, const StoneTurn& turn);
    bool recordShown_ = false;
};
