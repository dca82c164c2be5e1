// The yard the physics benches smash wagons in: a stage that sends no rails of its own, a parked cart, a
// ground plane, and rails laid by hand close together with their wagons lined up, so that a blast reaches
// from rail to rail. Each bench picks its seed, wagons, slot template, ground and rail template.
#pragma once
#include <cstdint>
#include <vector>

#include "data/DataControl.h"
#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "player/PlayerControl.h"
#include "rails/rail/EnemyControl.h"
#include "rails/rail/RailControl.h"
#include "run/StageControl.h"

namespace bench {

// The process-wide values a yard's play reads, as a fresh game has them.
inline void ResetYardState(std::uint64_t seed) {
    engine::Time::Reset();
    engine::Random::Seed(seed);
    DataControl::ResetTuning();
    StageControl::GAME_SPEED = 1;
    StageControl::PLAYER_SPEED = 5;
    StageControl::currentPlayerRailSpeed = engine::Vec3(0, 0, 0);
}

// A stage in play that sends nothing itself, every rail a conveyor of pattern 3 (four wagons).
inline StageControl* SpawnYardStage(engine::Scene& scene, engine::Template enemyPrefab) {
    StageControl* stage = nullptr;
    scene.Spawn(engine::Template("Stage", [&](engine::SceneObject& root) {
        stage = root.Add<StageControl>();
        stage->enabled = false;
        stage->enemyPrefab = std::move(enemyPrefab);
        stage->smallExplosionPrefab = engine::Template("SmallExplosion", [](engine::SceneObject&) {});
        stage->railParent = &root.CreateChild("railParent")->node();
        stage->stageStarts = &root.CreateChild("stageStarts")->node();
        stage->stageEnds = &root.CreateChild("stageEnds")->node();
        stage->stageEnds->SetLocalPosition(engine::Vec3(0, 0, -100));
        stage->wreckageParent = &root.CreateChild("wreckage")->node();
        engine::SceneObject* track = root.CreateChild("track");
        stage->railForPlayerParent = &track->node();
        stage->playerRailRoad.push_back(&track->CreateChild("piece")->node());
        stage->state = GameState::GAME;
        stage->CURRENT_RAIL_APPEAR_RATE = 100;
        stage->CURRENT_WAGON_PATTERN_RATE = {100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // pattern 3
    }));
    return stage;
}

// The cart out of the way, and the ground the pieces land on.
inline void SpawnParkedCartAndGround(engine::Scene& scene, const engine::Vec3& groundSize) {
    scene.Spawn(engine::Template("Player", [](engine::SceneObject& root) {
        root.Add<PlayerControl>()->enabled = false;
        root.node().SetPosition(engine::Vec3(0, 0, -50));
    }));
    engine::SceneObject* ground = scene.CreateObject("Plane");
    ground->node().SetPosition(engine::Vec3(0, -0.5f, 0));
    ground->Add<engine::BoxCollider>()->size = groundSize;
}

// `count` rails 1.5 m apart, their wagons 1.5 m apart and still, then the frame that starts them.
inline std::vector<RailControl*> LayYardRails(engine::Scene& scene, const engine::Template& rail, int count,
                                              float dt) {
    std::vector<RailControl*> rails;
    for (int i = 0; i < count; ++i) {
        auto* rc = scene.Spawn(rail)->Get<RailControl>();
        rc->Init(0, false);
        rc->node().SetLocalPosition(engine::Vec3(0, 0, 1.5f * static_cast<float>(i)));
        for (std::size_t j = 0; j < rc->emcPool.size(); ++j)
            rc->emcPool[j]->node().SetLocalPosition(
                engine::Vec3(-2.25f + 1.5f * static_cast<float>(j), 0, 0));
        rc->thisRailConveySpeed = 0;
        rails.push_back(rc);
    }
    scene.Frame(dt);  // rails start
    return rails;
}

}  // namespace bench
