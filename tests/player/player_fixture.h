// A small stage for the cart and camera rig tests: a StageControl (its own per-frame step switched off)
// with its nodes, DataControl with fixture skins, the cart with its booster and model slot, the camera
// rig with its five nodes and camera, and helpers to make enemies and loose wagon models.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/DataControl.h"
#include "engine/core/core.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/particle_emitter.h"
#include "player/CameraControl.h"
#include "player/PlayerControl.h"
#include "rails/rail/EnemyControl.h"
#include "rails/specials/JuggernautScript.h"
#include "rails/wagon/WagonControl.h"
#include "run/StageControl.h"

namespace playertest {

// Builds a small playable scene in code and hands tests direct pointers to its stage, data, camera
// rig and cart. Set-up first clears the static values that outlive a scene, then spawns the parts
// with their node references wired, and runs one frame so that start-up code has finished before a
// test body begins. Tests then change fields, call methods directly or advance time in steps of
// this length, about 22.2 ms. Enemies and loose wagons are added on demand to the same scene.
inline constexpr float kFrame = 1.0f / 45.0f;

// A wagon model of the given type with two named pieces; the "body" piece is its wagonBody.
inline engine::Template SkinTemplate(const std::string& name, WagonType type,
                                     engine::Vec3 rotation = {0, 0, 0}) {
    // The type and rotation are captured by value because the template is stored and built from
    // later, when this function's arguments are gone.
    return engine::Template(name, [type, rotation](engine::SceneObject& root) {
        auto* body = root.CreateChild("body");
        root.CreateChild("wheel_front");
        auto* model = root.Add<WagonControl>();
        model->wagonBody = &body->node();
        model->wt = type;
        model->InitialModelRotationUsedByPlayer = rotation;
    });
}

class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Time, tuning, saved values and the run's speeds are static and keep what the previous
        // test left, so they are reset before any object is built that might read them.
        engine::Time::Reset();
        // A fixed seed makes random effects, such as the camera shake, repeat from run to run.
        engine::Random::Seed(11);
        DataControl::ResetTuning();
        DataControl::ResetSavedValues();
        ResetWorkingSet();
        WagonControl::logBreakage = false;
        JuggernautScript::_jugg.reset();

        stage = BuildStage();
        data = scene.CreateObject("Data")->Add<DataControl>();
        // Filled before the first frame, because that is when the cart picks its model from this
        // list. The position in the list is the skin's index, so the bomb skin is number 3.
        data->wagonModelPrefabList = {
            SkinTemplate("Skin0", WagonType::NORMAL, {0, 90, 0}), SkinTemplate("Skin1", WagonType::NORMAL),
            SkinTemplate("Skin2", WagonType::NORMAL), SkinTemplate("SkinBomb", WagonType::BOMB, {0, 45, 0})};
        rig = BuildRig();
        player = BuildCart();
        Frames(1);  // Start: the cart dresses in the current skin
    }

    void TearDown() override {
        ResetWorkingSet();
        WagonControl::logBreakage = false;
        // Some tests stop or slow time, and the scale is shared by the whole process.
        engine::Time::SetTimeScale(1);
    }

    // Runs both before and after each test, so a test neither inherits changed speeds nor leaves
    // them behind.
    static void ResetWorkingSet() {
        StageControl::GAME_SPEED = 1;
        StageControl::PLAYER_SPEED = 5;
        StageControl::FEVER_RUNTIME = 3;
        StageControl::currentPlayerRailSpeed = engine::Vec3(0, 0, 0);
    }

    StageControl* BuildStage() {
        engine::Template t("Stage", [](engine::SceneObject& root) {
            auto* starts = root.CreateChild("StageStarts");
            auto* ends = root.CreateChild("StageEnds");
            auto* wreckage = root.CreateChild("Wreckage");
            auto* rails = root.CreateChild("RailParent");
            // The two ends of the track lie 80 units apart, from z 60 down to z -20.
            starts->node().SetLocalPosition(engine::Vec3(0, 0, 60));
            ends->node().SetLocalPosition(engine::Vec3(0, 0, -20));
            auto* sc = root.Add<StageControl>();
            sc->stageStarts = &starts->node();
            sc->stageEnds = &ends->node();
            sc->wreckageParent = &wreckage->node();
            sc->railParent = &rails->node();
            sc->timedInvinceMat = engine::Material::Create("Invincible", engine::Color(1, 1, 1, 0));
        });
        StageControl* sc = scene.Spawn(t)->Get<StageControl>();
        // Switched off before the first frame is run, so its per-frame step does not act on the
        // scene. Tests can still call its methods and read its fields.
        sc->enabled = false;  // no menu rails or track scrolling in these tests
        return sc;
    }

    PlayerControl* BuildCart() {
        engine::Template t("Player", [](engine::SceneObject& root) {
            auto* target = root.CreateChild("CameraTarget");
            auto* slot = root.CreateChild("ModelSlot");
            auto* cap = root.CreateChild("BoosterCap");
            target->node().SetLocalPosition(engine::Vec3(0, 1, 0));
            auto* pc = root.Add<PlayerControl>();
            pc->cameraTarget = &target->node();
            pc->playerModelSlot = &slot->node();
            pc->playerBoosterCap = &cap->node();
            // Alpha 0 means the flame starts out invisible, so the booster tests can watch it rise
            // to 1.
            pc->playerBooster = engine::Material::Create("Booster", engine::Color(1, 1, 1, 0));
            pc->boostParticle = root.CreateChild("BoostParticle")->Add<engine::ParticleEmitter>();
            pc->boostParticle->emissionRate = 0;
            pc->boostEndpt = cap->CreateChild("BoostEnd")->Add<engine::ParticleEmitter>();
            // The puff stays silent until it is played, then gives a single burst of 12 with no
            // steady stream. A particle count above zero therefore shows that it was played.
            pc->boostEndpt->playOnAwake = false;
            pc->boostEndpt->looping = false;
            pc->boostEndpt->emissionRate = 0;
            pc->boostEndpt->burstCount = 12;
        });
        return scene.Spawn(t)->Get<PlayerControl>();
    }

    CameraControl* BuildRig() {
        engine::Template t("CameraRig", [](engine::SceneObject& root) {
            // The nodes form a chain, so moving an outer one carries along those inside it.
            // Rotator and Trace are siblings under Z, which lets their local rotations be compared
            // and blended directly.
            auto* surface = root.CreateChild("Surface");
            auto* height = surface->CreateChild("Height");
            auto* z = height->CreateChild("Z");
            auto* rotator = z->CreateChild("Rotator");
            auto* trace = z->CreateChild("Trace");
            auto* cam = rotator->CreateChild("MainCamera");
            root.node().SetLocalPosition(engine::Vec3(0, 0, -10));
            auto* cc = root.Add<CameraControl>();
            cc->cameraSurfacePosition = &surface->node();
            cc->cameraHeightPosition = &height->node();
            cc->cameraZ = &z->node();
            cc->cameraRotator = &rotator->node();
            cc->cameraQuatTrace = &trace->node();
            cc->mainCamera = cam->Add<engine::Camera>();
            cc->mainCamera->fieldOfView = 65;
            // Each goal uses its own axis, so the nodes' movements can be told apart. With the
            // root at z -10, the cart view settles at (1, 4, -16.44) and the zoomed-out view at
            // (-2, 10, -30).
            cc->cameraIngameZPosition = engine::Vec3(0, 0, -6.44f);
            cc->cameraIngameHPosition = engine::Vec3(0, 4, 0);
            cc->cameraIngameSurfacePosition = engine::Vec3(1, 0, 0);
            cc->cameraZoomOutZPosition = engine::Vec3(0, 0, -20);
            cc->cameraZoomOutHPosition = engine::Vec3(0, 10, 0);
            cc->cameraZoomOutSurfacePosition = engine::Vec3(-2, 0, 0);
        });
        return scene.Spawn(t)->Get<CameraControl>();
    }

    // A wagon slot as the rails lay it: named "BaseEnemy", activated, at a world position.
    EnemyControl* MakeSlot(engine::Vec3 at, float velocity) {
        engine::Template t("BaseEnemy(Clone)", [](engine::SceneObject& root) {
            auto* modelSlot = root.CreateChild("ModelSlot");
            root.Add<EnemyControl>()->modelSlot = &modelSlot->node();
        });
        auto* obj = scene.Spawn(t);
        obj->node().SetPosition(at);
        auto* slot = obj->Get<EnemyControl>();
        slot->Activate();
        // Set after Activate, so the test's value stands whatever activation does to the field.
        slot->velocity = velocity;
        return slot;
    }

    // Unlike MakeSlot, this neither places nor activates the enemy; it stays where the template
    // spawns it.
    JuggernautScript* MakeJuggernaut() {
        engine::Template t("BaseEnemy_Juggernaut", [](engine::SceneObject& root) {
            auto* body = root.CreateChild("Body");
            auto* model = body->Add<WagonControl>();
            root.Add<JuggernautScript>()->_body = model;
        });
        return scene.Spawn(t)->Get<JuggernautScript>();
    }

    // A loose wagon model standing at a world position.
    WagonControl* MakeModel(engine::Vec3 at) {
        auto* obj = scene.Spawn(SkinTemplate("Wagon", WagonType::NORMAL));
        obj->node().SetPosition(at);
        return obj->Get<WagonControl>();
    }

    void Frames(int n) {
        // 45 steps make one second of unscaled time. A count of zero runs nothing.
        for (int i = 0; i < n; ++i) scene.Frame(kFrame);
    }

    // The model the cart wears, as the wagon it is (nullptr while it wears none).
    WagonControl* CartModel() const {
        // A dynamic_cast of a null pointer gives null, so a cart without a model needs no separate
        // check. A model of another type gives null as well.
        return dynamic_cast<WagonControl*>(player->currentModelController.get());
    }

    // Each test gets its own scene. The pointers below refer to components spawned into it and are
    // not deleted here, so they must not be used after the scene is gone.
    engine::Scene scene;
    StageControl* stage = nullptr;
    DataControl* data = nullptr;
    CameraControl* rig = nullptr;
    PlayerControl* player = nullptr;
};

}  // namespace playertest
