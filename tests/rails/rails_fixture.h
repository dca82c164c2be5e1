// Shared fixture for the rails tests: a small headless stage (run controller with its nodes, the cart,
// the camera rig, the data controller) and tiny templates for wagon models, slots, rails and effects.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataControl.h"
#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "player/CameraControl.h"
#include "player/PlayerControl.h"
#include "rails/debris/destroyMe.h"
#include "rails/rail/EnemyControl.h"
#include "rails/rail/RailControl.h"
#include "rails/wagon/WagonControl.h"
#include "run/StageControl.h"

namespace railtest {

// Builds a small stage without assets and steps it by a fixed frame time, so rails tests can
// predict positions by counting frames. The template helpers build wagon models, slots and rails
// in code, and RailsTest spawns the data, stage, player and camera objects before each test,
// keeping a pointer to each one's component. A test then spawns its own objects, sets the static
// speeds and calls Frames. At 45 frames a second, a speed of 4.5 units a second moves an object
// 0.1 a frame.
constexpr float kDt = 1.0f / 45;

// One child of a wagon model. Position and turn have defaults, so a list entry may stop after the
// name or the position; eulerY is in degrees about the y axis.
struct PieceDef {
    std::string name;
    engine::Vec3 localPos{0, 0, 0};
    float eulerY = 0;
};

// A wagon model with the given pieces; every piece has a mesh renderer and a box collider.
inline engine::Template WagonModel(const std::string& name, WagonType type, std::vector<PieceDef> pieces) {
    // The build function holds its own copies of the type and the pieces, so the template may
    // outlive the arguments. Children are created in list order, and tests rely on that when they
    // fetch a piece with child(0).
    return engine::Template(name, [type, pieces](engine::SceneObject& root) {
        auto* wc = root.Add<WagonControl>();
        wc->wt = type;
        wc->wagonBody = &root.node();
        for (const PieceDef& p : pieces) {
            engine::SceneObject* c = root.CreateChild(p.name);
            c->node().SetLocalPosition(p.localPos);
            c->node().SetLocalEulerAngles(engine::Vec3(0, p.eulerY, 0));
            auto* mr = c->Add<engine::MeshRenderer>();
            // A new material is made for each piece of each spawned model, so changing one wagon's
            // material leaves the others as they were.
            mr->materials.push_back(engine::Material::Create(p.name, engine::Color::White()));
            c->Add<engine::BoxCollider>()->size = engine::Vec3(0.4f, 0.4f, 0.4f);
        }
    });
}

inline std::vector<PieceDef> PlainPieces() {
    return {
        {"body", {0, 0.5f, 0}}, {"wheel_front", {0.5f, 0, 0.5f}, 0}, {"wheel_back", {0.5f, 0, -0.5f}, 180}};
}

// The three bombs share the model's origin, so only their names tell them apart.
inline std::vector<PieceDef> ClusterPieces() {
    return {{"body", {0, 0.5f, 0}}, {"bomb_a", {0, 0, 0}}, {"bomb_b", {0, 0, 0}}, {"bomb_c", {0, 0, 0}}};
}

// The wagon slot: an object named like an enemy, its collider starting disabled, a model slot child.
inline engine::Template SlotTemplate() {
    return engine::Template("BaseEnemySlot", [](engine::SceneObject& root) {
        auto* col = root.Add<engine::BoxCollider>();
        col->enabled = false;
        engine::SceneObject* ms = root.CreateChild("modelSlot");
        auto* emc = root.Add<EnemyControl>();
        emc->col = col;
        emc->modelSlot = &ms->node();
    });
}

// What a test rail contains. Clearing a flag or setting stones to 0 leaves that piece out of the
// tree and its RailControl field unassigned. The two x values are local to the slots node, which
// puts the default ends 34 units apart.
struct RailParts {
    int stones = 3;
    bool column = true;
    bool recordPanel = true;
    float leftX = -17;
    float rightX = 17;
};

// Fills RailControl's fields directly instead of going through a RailKit. The two ends are the
// first children of the slots node, and stones and the column start inactive.
inline engine::Template RailTemplate(RailParts parts = {}) {
    return engine::Template("Rail", [parts](engine::SceneObject& root) {
        auto* rc = root.Add<RailControl>();
        rc->railEnemySlot = &root.CreateChild("slots")->node();
        engine::SceneObject* right = rc->railEnemySlot->object().CreateChild("rightEnd");
        right->node().SetLocalPosition(engine::Vec3(parts.rightX, 0, 0));
        engine::SceneObject* left = rc->railEnemySlot->object().CreateChild("leftEnd");
        left->node().SetLocalPosition(engine::Vec3(parts.leftX, 0, 0));
        rc->railRightEnd = &right->node();
        rc->railLeftEnd = &left->node();
        for (int i = 0; i < 2; ++i) rc->rails.push_back(root.CreateChild("track" + std::to_string(i)));
        for (int i = 0; i < parts.stones; ++i) {
            engine::SceneObject* s = root.CreateChild("stone" + std::to_string(i));
            s->SetActive(false);
            rc->stones.push_back(s);
        }
        if (parts.column) {
            engine::SceneObject* c = root.CreateChild("column");
            c->SetActive(false);
            rc->column = c;
        }
        if (parts.recordPanel) rc->recordPanel = root.CreateChild("record")->Add<engine::TextLabel3D>();
    });
}

// Counts its spawns: stands in for the explosion effect templates.
struct EffectCounter {
    int spawned = 0;
    // The template keeps a pointer to this counter, so the counter must stay alive and in place
    // for as long as the template can be spawned. Tests compare spawned before and after an
    // action, because it counts up over the whole test.
    engine::Template Make(const std::string& name) {
        return engine::Template(name, [this](engine::SceneObject& root) {
            ++spawned;
            root.Add<destroyMe>()->deathtimer = 1;
        });
    }
};

// The component pointers are raw and are set while the templates in SetUp are being spawned, so
// they are null before that. Tests that destroy objects should hold an engine::Ref and ask Alive.
class RailsTest : public ::testing::Test {
protected:
    engine::Scene scene;
    engine::PhysicsWorld* physics = nullptr;
    StageControl* stage = nullptr;
    PlayerControl* player = nullptr;
    CameraControl* camera = nullptr;
    DataControl* data = nullptr;
    EffectCounter smallFx, largeFx;

    void SetUp() override {
        engine::Time::Reset();
        // Speeds, tuning, saved values and the random seed are static and would carry over from
        // the test before. With the seed fixed, a test that draws random numbers gets the same
        // ones on every run.
        engine::Random::Seed(1234);
        DataControl::ResetTuning();
        DataControl::ResetSavedValues();
        StageControl::GAME_SPEED = 1;
        StageControl::PLAYER_SPEED = 5;
        StageControl::ENEMY_MIN_SPEED = 4;
        StageControl::ENEMY_MAX_SPEED = 6;
        StageControl::currentPlayerRailSpeed = engine::Vec3(0, 0, 0);
        WagonControl::logBreakage = false;
        physics = scene.AddSystem<engine::PhysicsWorld>();

        engine::Template dataT("Data", [this](engine::SceneObject& root) {
            data = root.Add<DataControl>();
            data->wagonModelPrefabList = {WagonModel("Skin0", WagonType::NORMAL, PlainPieces()),
                                          WagonModel("Skin1", WagonType::NORMAL, PlainPieces()),
                                          WagonModel("Skin2", WagonType::CLUSTER_BOMB, ClusterPieces())};
        });
        scene.Spawn(dataT);

        engine::Template stageT("Stage", [this](engine::SceneObject& root) {
            stage = root.Add<StageControl>();
            stage->enabled = false;  // the tests drive the working set themselves
            stage->enemyPrefab = SlotTemplate();
            stage->smallExplosionPrefab = smallFx.Make("SmallExplosion");
            stage->largeExplosionPrefab = largeFx.Make("LargeExplosion");
            stage->timedInvinceMat = engine::Material::Create("invince", engine::Color::White());
            stage->railParent = &root.CreateChild("railParent")->node();
            stage->stageStarts = &root.CreateChild("stageStarts")->node();
            // The stage root sits at the origin, so these local positions are world positions too.
            // Objects travel from z 40 towards z -10, and tests work out their numbers from both
            // ends.
            stage->stageStarts->SetLocalPosition(engine::Vec3(0, 0, 40));
            stage->stageEnds = &root.CreateChild("stageEnds")->node();
            stage->stageEnds->SetLocalPosition(engine::Vec3(0, 0, -10));
            stage->wreckageParent = &root.CreateChild("wreckage")->node();
            engine::SceneObject* track = root.CreateChild("trackParent");
            stage->railForPlayerParent = &track->node();
            stage->playerRailRoad.push_back(&track->CreateChild("piece")->node());
        });
        scene.Spawn(stageT);

        engine::Template playerT("Player", [this](engine::SceneObject& root) {
            player = root.Add<PlayerControl>();
            player->enabled = false;
            player->playerModelSlot = &root.CreateChild("modelSlot")->node();
        });
        scene.Spawn(playerT);

        engine::Template camT("Camera", [this](engine::SceneObject& root) {
            camera = root.Add<CameraControl>();
            camera->enabled = false;
        });
        scene.Spawn(camT);
    }

    // Runs even when a fatal assertion ends a test early, so a rail speed set halfway through
    // cannot reach the next test.
    void TearDown() override {
        WagonControl::logBreakage = false;
        StageControl::currentPlayerRailSpeed = engine::Vec3(0, 0, 0);
    }

    // Frames(45) is one simulated second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kDt);
    }

    WagonControl* SpawnModel(const engine::Template& t, engine::Vec3 at) {
        engine::SceneObject* o = scene.Spawn(t, at, engine::QuatIdentity());
        return o->Get<WagonControl>();
    }

    // A Ref reads as null once its object is gone, where a raw pointer would dangle.
    static bool Alive(const engine::Ref<engine::SceneObject>& r) { return r.get() != nullptr; }

    // Returns a copy of the pointers, so a caller can break or destroy wagons while looping
    // without disturbing the walk over the static list.
    std::vector<WagonControl*> EnemyModels() const {
        std::vector<WagonControl*> out;
        for (WagonControl* w : WagonControl::wcl)
            if (!w->isPlayerBody) out.push_back(w);
        return out;
    }
};

}  // namespace railtest
