// RailControl: placement on creation, the one-time Init (record marker, speed, kind, scenery or wagon
// pattern), the per-frame scroll with the conveyor's wrap-around, arming near the cart and removal past the
// stage's far end.
#include "rails/rail/RailControl.h"

#include <cmath>

#include "data/DataControl.h"
#include "engine/gfx/text_label_3d.h"
#include "player/PlayerControl.h"
#include "player/RunStage.h"
#include "rails/rail/EnemyControl.h"

namespace {

void SetPanelShown(engine::TextLabel3D* panel, bool shown) {
    if (panel) panel->sceneObject().SetActive(shown);
}

bool PanelShown(const engine::TextLabel3D* panel) {
    return panel && panel->sceneObject().activeSelf();
}

void DestroyRef(const engine::Ref<engine::SceneObject>& ref) {
    engine::Destroy(ref.get());
}

}  // namespace

void RailControl::Awake() {
    RunStage* stage = RunStage::current;
    if (!stage) return;
    if (stage->railParent) node().SetParent(stage->railParent, true);
    if (stage->stageStarts) node().SetLocalPosition(stage->stageStarts->localPosition());
}

void RailControl::Start() {
    node().SetLocalPosition(node().localPosition() + startposition);
}

void RailControl::Update() {
    UpdateWagons();
    node().SetLocalPosition(node().localPosition() + RunStage::currentPlayerRailSpeed);

    const float z = node().localPosition().z;
    if (PlayerControl* player = PlayerControl::_instance) {
        if (z <= player->node().localPosition().z + 2) ActivateCollider();
    }
    RunStage* stage = RunStage::current;
    if (stage && stage->stageEnds && z <= stage->stageEnds->localPosition().z) DestroyByStageEnd();
}

int RailControl::ChoosePattern(const std::vector<float>& T, float r) {
    // Only pairs (k, k + 1) with k up to 11 are looked at: the last band never selects pattern 12.
    const std::size_t last = std::min<std::size_t>(12, T.empty() ? 0 : T.size() - 1);
    for (std::size_t k = 0; k < last; ++k) {
        if (T[k] >= r && T[k + 1] < r) return k < positionsPresets.size() ? static_cast<int>(k) : 0;
    }
    return 0;
}

void RailControl::Init(float _startTimedelta, bool _onlySafe) {
    RunStage* stage = RunStage::current;

    SetPanelShown(recordPanel, false);
    const int passed = stage ? stage->currentRailPassed : 0;
    thisRailDistance = passed + static_cast<int>(std::floor(node().localPosition().z));
    recordShown_ = DataControl::_instance && DataControl::_instance->CheckRecordBook(thisRailDistance);
    if (recordShown_) SetPanelShown(recordPanel, true);
    // A kit's marker is laid below, shown just the same.
    const bool panelShown = kit ? recordShown_ : PanelShown(recordPanel);

    thisRailConveySpeed = engine::Random::Range(RunStage::ENEMY_MIN_SPEED, RunStage::ENEMY_MAX_SPEED);

    bool empty = _onlySafe;
    if (!empty) {
        const float appearRate = stage ? stage->CURRENT_RAIL_APPEAR_RATE : 0.0f;
        empty = engine::Random::Value() < 1.0f - appearRate / 100.0f;
    }

    if (empty) {
        LayEmptyCrossing(panelShown);
    } else {
        LayWagonRail(stage);
    }
    // Laid once: should Init run again, it works on the pieces now listed.
    kit.reset();

    startposition = engine::Vec3(0, 0, -_startTimedelta);
}

void RailControl::TurnStone(engine::SceneObject& stone, const StoneTurn& turn) {
    stone.SetActive(true);
    engine::Node& n = stone.node();
    engine::Vec3 euler = n.localEulerAngles();
    euler.y += turn.yaw;
    n.SetLocalEulerAngles(euler);
    engine::Vec3 p = n.localPosition();
    p.x += turn.shift;
    n.SetLocalPosition(p);
}

void RailControl::LayEmptyCrossing(bool panelShown) {
    const bool dropped = !panelShown && engine::Random::Value() > 0.5f;
    if (dropped) engine::Destroy(&sceneObject());
    for (std::size_t i = rails.size(); i-- > 0;) DestroyRef(rails[i]);

    // The draws are the same with or without a kit, and for a dropped rail too: a kit's stone counts as
    // there, as a listed one does while it lives.
    std::array<StoneTurn, RailKit::kStones> turns{};
    const std::size_t count = kit ? turns.size() : stones.size();
    float u = engine::Random::Value();
    for (std::size_t i = count; i-- > 0;) {
        engine::SceneObject* stone = kit ? nullptr : stones[i].get();
        if (u < 0.05f) {
            if (kit || stone) {
                StoneTurn turn{true, 0, 0};
                // Drawn in this order, the turn first.
                turn.yaw = static_cast<float>(engine::Random::Range(0, 90));
                turn.shift = static_cast<float>(engine::Random::Range(-1, 1));
                if (stone) TurnStone(*stone, turn);
                if (kit) turns[i] = turn;
            }
        } else if (!kit) {
            DestroyRef(stones[i]);
        }
        u = engine::Random::Value();
    }
    const bool keepColumn = u < 0.1f;
    if (!kit) {
        if (keepColumn) {
            if (engine::SceneObject* c = column.get()) c->SetActive(true);
        } else {
            DestroyRef(column);
        }
    }
    // A dropped rail goes at the end of this frame, unseen: nothing of it needs building.
    if (kit && !dropped) LayFromKit(0, turns, keepColumn);
}

void RailControl::LayWagonRail(RunStage* stage) {
    for (const auto& stone : stones) DestroyRef(stone);
    DestroyRef(column);
    if (kit) LayFromKit(RailKit::kTracks, {}, false);

    if (engine::Random::Value() > 0.5f) thisRailConveyDirection = -1;

    const float r = engine::Random::Range(0.0f, 100.0f);
    static const std::vector<float> kNoTable;
    const int k = ChoosePattern(stage ? stage->CURRENT_WAGON_PATTERN_RATE : kNoTable, r);
    const std::vector<float>& offsets = positionsPresets[k];
    thisRailWagons = static_cast<int>(offsets.size());

    const float s = engine::Random::Range(0.0f, 10.0f);
    for (int i = 0; i < thisRailWagons; ++i) {
        if (!stage) break;
        engine::SceneObject* slot = scene().Spawn(stage->enemyPrefab, railEnemySlot);
        if (!slot) continue;
        auto* emc = slot->Get<EnemyControl>();
        if (!emc) continue;
        emcPool.push_back(emc);
        emc->Activate();
        slot->node().SetLocalPosition(engine::Vec3(s + offsets[i], 0, 0));
    }
}

void RailControl::LayFromKit(std::size_t tracks, const std::array<StoneTurn, RailKit::kStones>& stoneTurns,
                             bool keepColumn) {
    engine::SceneObject& root = sceneObject();
    {
        engine::Scene::Batch batch(scene());
        rails.reserve(tracks);
        for (std::size_t i = 0; i < tracks; ++i) rails.emplace_back(kit->Track(root, i));
        for (std::size_t i = 0; i < stoneTurns.size(); ++i) {
            if (stoneTurns[i].kept) stones.emplace_back(kit->Stone(root, i));
        }
        if (keepColumn) column = kit->Column(root);
        recordPanel = kit->RecordMarker(root);
    }
    // In the order a rail built whole would change them: the marker, the stones last to first, the column.
    SetPanelShown(recordPanel, false);
    if (recordShown_) SetPanelShown(recordPanel, true);
    std::size_t kept = stones.size();
    for (std::size_t i = stoneTurns.size(); i-- > 0;) {
        if (!stoneTurns[i].kept) continue;
        if (engine::SceneObject* stone = stones[--kept].get()) TurnStone(*stone, stoneTurns[i]);
    }
    if (engine::SceneObject* c = column.get()) c->SetActive(true);
}

void RailControl::UpdateWagons() {
    dirv = engine::Vec3(
        engine::Time::deltaTime() * thisRailConveyDirection * thisRailConveySpeed * RunStage::GAME_SPEED, 0,
        0);
    if (!railRightEnd || !railLeftEnd) {
        for (EnemyControl* emc : emcPool) emc->AddLocalPosition(dirv);
        return;
    }
    for (EnemyControl* emc : emcPool) {
        engine::Node* n = emc->AddLocalPosition(dirv);
        // The overshoot past an end is dropped: the wagon reappears exactly on the other marker.
        if (n->localPosition().x > railRightEnd->localPosition().x) {
            n->SetLocalPosition(railLeftEnd->localPosition());
        } else if (n->localPosition().x < railLeftEnd->localPosition().x) {
            n->SetLocalPosition(railRightEnd->localPosition());
        }
    }
}

void RailControl::ActivateCollider() {
    if (isColliderActivated) return;
    isColliderActivated = true;
    for (EnemyControl* emc : emcPool) emc->ActivateCollider();
}

void RailControl::ExplodeAllWagons() {
    for (EnemyControl* emc : emcPool) emc->ExplodeThis(engine::Vec3(0, 0, 0));
}

void RailControl::DestroyByStageEnd() {
    engine::Destroy(&sceneObject());
}
