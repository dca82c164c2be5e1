// A small stage for the run controller's tests: a StageControl wired to its nodes, one track piece, the
// HUD controller, and fixture templates for rails, juggernauts and coins that only count themselves.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "data/DataControl.h"
#include "engine/core/core.h"
#include "engine/gfx/mesh_renderer.h"
#include "run/StageControl.h"
#include "tests/run/fixture_stage.h"
#include "ui/hud/UIControl.h"

namespace runtest {

inline constexpr float kFrame = 1.0f / 45.0f;

class StageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Random::Seed(7);
        DataControl::ResetTuning();
        DataControl::ResetSavedValues();
        DataControl::SetupWagonPatternRate();
        ResetWorkingSet();
        // In scene order: the world first, then the screens that listen to it.
        stage = BuildStage();
        hud = scene.CreateObject("HUD")->Add<UIControl>();
    }

    void TearDown() override { ResetWorkingSet(); }

    static void ResetWorkingSet() {
        StageControl::GAME_SPEED = 1;
        StageControl::PLAYER_SPEED = 5;
        StageControl::ZERO_MAX_TIME = 0;
        StageControl::BREAK_RATIO = 0;
        StageControl::FEVER_STACK_CAPACITY = 0;
        StageControl::FEVER_STACK_PER_SECOND = 0;
        StageControl::FEVER_STACK_LOSS_PER_SECOND = 0;
        StageControl::FEVER_RUNTIME = 0;
        StageControl::ENEMY_MIN_SPEED = 0;
        StageControl::ENEMY_MAX_SPEED = 0;
        StageControl::RAIL_POPUPS_PER_SECOND = 1;
        StageControl::DISTANCE_RATE_PER_SCORE = 1;
        StageControl::currentPlayerRailSpeed = engine::Vec3(0, 0, 0);
    }

    StageControl* BuildStage() { return scene.Spawn(FixtureStageTemplate())->Get<StageControl>(); }

    // Live root objects with this name (spawned fixtures stay at the root).
    int CountRoots(const std::string& name) const {
        int n = 0;
        for (const engine::SceneObject* o : scene.roots())
            if (o->name() == name && !o->isDestroyed()) ++n;
        return n;
    }
    int LiveRails() const { return static_cast<int>(stage->WaitingRails()); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kFrame);
    }

    engine::Scene scene;
    UIControl* hud = nullptr;
    StageControl* stage = nullptr;
};

}  // namespace runtest
