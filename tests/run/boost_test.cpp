// Boost mode: what a boost switches on and off, the fifteen coins, a second StartBoost during a boost,
// and the continue, which resumes in a full boost followed by the cart's invincibility.
#include <gtest/gtest.h>

#include "engine/gfx/camera.h"
#include "engine/gfx/particle_emitter.h"
#include "player/CameraControl.h"
#include "player/PlayerControl.h"
#include "tests/run/stage_fixture.h"

namespace {

using runtest::kFrame;

// Adds a cart, a camera rig and boost emitters to the run stage, then starts boosts through the
// stage and reads their effects from these objects. StartGame precedes the boosts and the
// continue. Durations are measured by counting frames until a flag drops, with a cap of 400
// frames, so a state that never ends fails the test and does not hang it.
class Boost : public runtest::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        stage->boostpps = scene.CreateObject("StageBoost")->Add<engine::ParticleEmitter>();
        auto* cartObject = scene.CreateObject("Cart");
        cart = cartObject->Add<PlayerControl>();
        cart->boostParticle = cartObject->CreateChild("CartBoost")->Add<engine::ParticleEmitter>();
        auto* rigObject = scene.CreateObject("Rig");
        camera = rigObject->CreateChild("Camera")->Add<engine::Camera>();
        camera->fieldOfView = 65;
        rig = rigObject->Add<CameraControl>();
        rig->mainCamera = camera;
        rig->cameraIngameZPosition = engine::Vec3(0, 1, -3);  // not the value a boost end restores
    }
    PlayerControl* cart = nullptr;
    CameraControl* rig = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(Boost, StartAndEndSwitchTheEffects) {
    stage->StartGame();
    stage->StartBoost();
    // These values are read before any frame runs, so StartBoost must set them itself. The field
    // of view is different: it widens over the following frames.
    EXPECT_TRUE(stage->isBoosting);
    EXPECT_EQ(stage->boostpps->emissionRate, 20.0f);
    EXPECT_EQ(cart->boostParticle->emissionRate, 60.0f);
    EXPECT_EQ(stage->coinEmit, 15);
    EXPECT_EQ(stage->feverStack, 6.0f);
    EXPECT_EQ(rig->cameraIngameZPosition, engine::Vec3(0, 1, 0));

    Frames(10);  // 0.22 s
    EXPECT_FLOAT_EQ(camera->fieldOfView, 75.0f);

    stage->OffBoost();
    Frames(10);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 65.0f);
    EXPECT_FALSE(stage->isBoosting);
    EXPECT_EQ(stage->boostpps->emissionRate, 0.0f);
    EXPECT_EQ(cart->boostParticle->emissionRate, 0.0f);
    // SetUp left z at -3, so the -6.44 shows that ending a boost writes a value of its own and
    // does not bring back the one from before.
    EXPECT_EQ(rig->cameraIngameZPosition, engine::Vec3(0, 1, -6.44f));
}

TEST_F(Boost, ABoostDrainsInThreeSecondsAndSpillsFifteenCoins) {
    stage->StartGame();
    stage->StartBoost();
    int frames = 0;
    while (stage->isBoosting && frames < 400) {
        Frames(1);
        ++frames;
    }
    // Three seconds are 135 frames of 1/45 second, and the tolerance of one and a half frames
    // accepts 134 to 136. The fever stack goes from 6 to 0 in that time, about 2 per second.
    EXPECT_NEAR(frames * kFrame, 3.0f, 1.5f * kFrame);
    EXPECT_EQ(CountRoots("Coin"), 15);
    EXPECT_EQ(stage->coinEmit, 0);
    EXPECT_EQ(stage->feverStack, 0.0f);
    EXPECT_FLOAT_EQ(StageControl::PLAYER_SPEED, 50.0f);  // still boost speed in the frame it ends
    Frames(1);
    EXPECT_LT(StageControl::PLAYER_SPEED, 50.0f);
    EXPECT_GT(stage->feverStack, 0.0f);  // filling again
}

TEST_F(Boost, ASecondStartBoostRunsAFullBoostFromThatCallWithFifteenMoreCoins) {
    stage->StartGame();
    stage->StartBoost();
    Frames(90);  // two seconds in
    const int coins = CountRoots("Coin");
    EXPECT_GT(coins, 10);
    // The new call starts the count of fifteen afresh and drops what the first boost still owed.
    // With 11 coins out, for example, the total ends at 26, not 30.
    stage->StartBoost();
    int frames = 0;
    while (stage->isBoosting && frames < 400) {
        Frames(1);
        ++frames;
    }
    // Measured from the second call: the second left over from the first boost is not added on
    // top.
    EXPECT_NEAR(frames * kFrame, 3.0f, 1.5f * kFrame);
    EXPECT_EQ(CountRoots("Coin"), coins + 15);
}

TEST_F(Boost, AContinueGivesThreeSecondsOfBoostThenTwoOfInvincibility) {
    stage->StartGame();
    Frames(30);
    // Puts the run into the game over check that the continue has to clear.
    stage->CheckGameOver();
    DataControl::REWARD_VIDEO_USED = true;
    stage->ResumeGameAndMakePlayerInvincible();
    EXPECT_FALSE(stage->isCheckingGameover);
    EXPECT_EQ(StageControl::GAME_SPEED, 1.0f);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(stage->isBoosting);
    EXPECT_TRUE(DataControl::REWARD_VIDEO_USED);  // at most one continue per run

    int boostFrames = 0;
    while (stage->isBoosting && boostFrames < 400) {
        Frames(1);
        ++boostFrames;
    }
    EXPECT_NEAR(boostFrames * kFrame, 3.0f, 1.5f * kFrame);
    // Invincibility must already be on in the frame the boost ends, leaving no unprotected frame
    // between the two.
    EXPECT_TRUE(cart->isInvincible);
    int invincibleFrames = 0;
    while (cart->isInvincible && invincibleFrames < 400) {
        Frames(1);
        ++invincibleFrames;
    }
    // Two seconds are 90 frames, counted from the end of the boost, so the cart gets about five
    // seconds in all.
    EXPECT_NEAR(invincibleFrames * kFrame, 2.0f, 1.5f * kFrame);
}

}  // namespace
