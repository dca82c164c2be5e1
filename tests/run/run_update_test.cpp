// The run update with the default tuning: the timing table (top speed, boost start, juggernauts), the
// score and rail conversion at boost speed, and a frozen run.
#include <gtest/gtest.h>

#include "engine/gfx/camera.h"
#include "engine/ui/ui.h"
#include "player/CameraControl.h"
#include "player/PlayerControl.h"
#include "rails/debris/SkidMarkControl.h"
#include "tests/run/stage_fixture.h"

namespace {

using runtest::kFrame;

// Steps a run frame by frame at 45 frames a second and compares its timing with the default
// tuning. Time builds up in stacks on the stage: accTimeStack gives the speed, feverStack fills
// towards a boost, and juggernautAppearStack counts braking time. Tests press or release the
// brake, or force a boost, then advance frames and read those stacks, the static speeds and the
// objects spawned. Expected times allow a frame or two either way, because a threshold can only be
// crossed on a whole frame.
class RunUpdate : public runtest::StageFixture {};

// Frames until the predicate first holds (or -1 after the limit).
template <class F>
int FramesUntil(engine::Scene& scene, int limit, F pred) {
    // The predicate is tested after each frame and not before the first, so the smallest answer is
    // 1, and the frame on which it first holds is counted.
    for (int i = 1; i <= limit; ++i) {
        scene.Frame(kFrame);
        if (pred()) return i;
    }
    return -1;
}

TEST_F(RunUpdate, StartsAtInitialSpeedAndReachesTopSpeedAfterOnePointEightSeconds) {
    stage->StartGame();
    EXPECT_FLOAT_EQ(stage->accTimeStack, 0.3f);
    Frames(1);
    // Speed rises evenly from 5 to 25 over 1.8 s, about 11.1 units/s each second, so one frame of
    // 1/45 s brings it to about 5.25.
    EXPECT_NEAR(StageControl::PLAYER_SPEED, 5.0f + 20.0f / 1.8f * kFrame, 1e-3f);
    // The added 1 is the frame already run above. 1.8 s is 81 frames, well inside the limit of
    // 200.
    const int frames = FramesUntil(scene, 200, [] { return StageControl::PLAYER_SPEED >= 25.0f; }) + 1;
    EXPECT_NEAR(frames * kFrame, 1.8f, 1.5f * kFrame);
    EXPECT_FLOAT_EQ(StageControl::PLAYER_SPEED, 25.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(StageControl::PLAYER_SPEED, 25.0f);  // capped
}

TEST_F(RunUpdate, BoostStartsOneFrameAfterTheGaugeFillsAtSixSeconds) {
    stage->StartGame();
    const int full = FramesUntil(scene, 400, [&] { return stage->feverStack >= 6.0f; });
    ASSERT_GT(full, 0);
    EXPECT_NEAR(full * kFrame, 6.0f, 1.5f * kFrame);
    // The frame that fills the gauge only fills it, at about frame 270. The boost begins in the
    // next update, so both states are checked one frame apart.
    EXPECT_FALSE(stage->isBoosting);
    EXPECT_FLOAT_EQ(stage->feverStack, 6.0f);
    Frames(1);
    EXPECT_TRUE(stage->isBoosting);
    EXPECT_EQ(stage->coinEmit, 15);
}

TEST_F(RunUpdate, BrakingSendsAJuggernautEveryGameOverDelayAndReleaseRestartsTheCount) {
    stage->BreakPlayer(true);  // held while the run starts: brakes from the first frame
    stage->StartGame();
    const int first = FramesUntil(scene, 200, [&] { return CountRoots("Juggernaut") == 1; });
    // 1.5 s is 67.5 frames, so the juggernaut is due around frame 67 or 68.
    EXPECT_NEAR(first * kFrame, 1.5f, 1.5f * kFrame);
    EXPECT_FLOAT_EQ(stage->accTimeStack, 0.0f);  // stopped long ago; the count goes on
    const int second = FramesUntil(scene, 200, [&] { return CountRoots("Juggernaut") == 2; });
    EXPECT_NEAR(second * kFrame, 1.5f, 1.5f * kFrame);

    // 1.4 s of braking, a one-frame release, 1.4 s again: no juggernaut.
    Frames(2);
    const int before = CountRoots("Juggernaut");
    EXPECT_GT(stage->juggernautAppearStack, 0.0f);
    stage->BreakPlayer(false);
    Frames(1);
    // A single frame without the brake is enough to clear the count, so braking time does not add
    // up across releases.
    EXPECT_FLOAT_EQ(stage->juggernautAppearStack, 0.0f);
    stage->BreakPlayer(true);
    // 63 frames are 1.4 s, just short of the delay. The 5 that follow make 68 frames, about 1.51
    // s, which passes it.
    Frames(63);
    EXPECT_EQ(CountRoots("Juggernaut"), before);
    Frames(5);
    EXPECT_EQ(CountRoots("Juggernaut"), before + 1);
}

TEST_F(RunUpdate, AtBoostSpeedScoreRisesAtMostOnePerFrameWhileSeveralRailsAreSent) {
    stage->StartGame();
    stage->StartBoost();
    stage->BreakPlayer(true);  // a boost ignores the brake
    int maxRailsInFrame = 0;
    for (int i = 0; i < 120 && stage->isBoosting; ++i) {
        const int score = stage->score;
        const int rails = stage->currentRailPassed;
        Frames(1);
        // The boost may end inside the frame just run, and the speed is then no longer 50, so that
        // frame is left out of the checks.
        if (!stage->isBoosting) break;
        EXPECT_FLOAT_EQ(StageControl::PLAYER_SPEED, 50.0f);
        EXPECT_LE(stage->score - score, 1);
        maxRailsInFrame = std::max(maxRailsInFrame, stage->currentRailPassed - rails);
        // The rail speed is a distance per frame, not per second: 50 / 45 is about 1.11 units
        // towards negative z.
        EXPECT_NEAR(StageControl::currentPlayerRailSpeed.z, -50.0f * kFrame, 1e-4f);
    }
    // With one rail per unit and 1.11 units a frame, most frames send one rail, and the remainder
    // that builds up makes it two now and then. The score gains at most one a frame, so it falls
    // behind.
    EXPECT_EQ(maxRailsInFrame, 2);
    EXPECT_LT(stage->score, stage->currentRailPassed);
    EXPECT_EQ(LiveRails(), stage->currentRailPassed);
}

TEST_F(RunUpdate, NothingAdvancesWhileTheRunIsFrozen) {
    stage->StartGame();
    Frames(90);
    struct Phase {
        const char* name;
        float timeScale;
    } phases[] = {{"paused", 0.0f}, {"game over", 0.1f}, {"frozen, time running", 1.0f}};
    // GAME_SPEED is 0 in each phase and only the time scale changes. The last phase runs at full
    // time scale, so there GAME_SPEED alone has to hold the run still.
    for (const auto& p : phases) {
        StageControl::GAME_SPEED = 0;
        engine::Time::SetTimeScale(p.timeScale);
        const float acc = stage->accTimeStack, fever = stage->feverStack, dist = stage->distanceStack;
        const int score = stage->score, rails = stage->currentRailPassed;
        const engine::Vec3 piece = stage->playerRailRoad[3]->localPosition();
        for (bool brake : {false, true}) {
            stage->BreakPlayer(brake);
            Frames(30);
        }
        EXPECT_FLOAT_EQ(stage->accTimeStack, acc) << p.name;
        EXPECT_FLOAT_EQ(stage->feverStack, fever) << p.name;
        EXPECT_FLOAT_EQ(stage->distanceStack, dist) << p.name;
        EXPECT_EQ(stage->score, score) << p.name;
        EXPECT_EQ(stage->currentRailPassed, rails) << p.name;
        EXPECT_EQ(CountRoots("Juggernaut"), 0) << p.name;
        EXPECT_EQ(StageControl::currentPlayerRailSpeed.z, 0.0f) << p.name;
        EXPECT_EQ(stage->playerRailRoad[3]->localPosition(), piece) << p.name;
        stage->BreakPlayer(false);
    }
}

TEST_F(RunUpdate, BrakingLeavesSkidMarksOnlyWhileTheCartSlowsAndNeverInABoost) {
    auto* skids = scene.CreateObject("SkidMarks")->Add<SkidMarkControl>();
    // Marks from this empty template have no fade component, so the child count can serve as a
    // running total.
    skids->skidMarkPrefab = engine::Template("SkidMark", [](engine::SceneObject&) {});
    stage->StartGame();
    // Top speed takes 81 frames and the gauge about 270, so after 100 the cart is at full speed
    // and not yet boosting.
    Frames(100);  // top speed
    stage->BreakPlayer(true);
    int marking = 0;
    while (stage->accTimeStack > 0 && marking < 100) {
        const std::size_t marks = skids->node().childCount();
        Frames(1);
        if (skids->node().childCount() == marks + 1) ++marking;
    }
    // 0.375 s is about 17 frames, with one mark expected in each while the cart slows.
    EXPECT_NEAR(marking * kFrame, 0.375f, 2.5f * kFrame);  // top speed to a stop
    const std::size_t atStop = skids->node().childCount();
    Frames(20);
    EXPECT_EQ(skids->node().childCount(), atStop);  // a stopped cart leaves none

    // The brake is still held here, so the boost has to suppress both the marks and the juggernaut
    // count by itself.
    stage->StartBoost();
    Frames(20);
    EXPECT_EQ(skids->node().childCount(), atStop);
    EXPECT_EQ(stage->juggernautAppearStack, 0.0f);
}

TEST_F(RunUpdate, TheFeverGaugeFollowsTheCartOnScreenAndShowsTheGauge) {
    auto* canvas = scene.AddSystem<engine::UICanvas>(540, 960);
    auto* gaugeObject = scene.CreateObject("FeverGaugePosition");
    auto* gaugeRect = gaugeObject->Add<engine::UIRect>();
    hud->feverGaugePosition = &gaugeObject->node();
    hud->feverGauge = gaugeObject->CreateChild("Gauge")->Add<engine::UIImage>();
    hud->feverGaugeWhite = gaugeObject->CreateChild("White")->Add<engine::UIImage>();
    auto* cart = scene.CreateObject("Cart")->Add<PlayerControl>();
    cart->node().SetPosition(engine::Vec3(0.5f, 0, 2));
    auto* cameraObject = scene.CreateObject("Camera");
    cameraObject->node().SetPosition(engine::Vec3(0, 5, -8));
    cameraObject->node().LookAt(engine::Vec3(0, 0, 4));
    auto* rig = scene.CreateObject("Rig")->Add<CameraControl>();
    rig->mainCamera = cameraObject->Add<engine::Camera>();

    stage->StartGame();
    Frames(90);
    // The gauge takes 6 s to fill, so after 90 frames, or 2 s, it shows about a third.
    EXPECT_FLOAT_EQ(hud->feverGauge->fillAmount(), stage->feverStack / 6.0f);
    EXPECT_FLOAT_EQ(hud->feverGaugeWhite->fillAmount(), hud->feverGauge->fillAmount());
    const engine::Vec3 screen = rig->mainCamera->WorldToScreenPoint(cart->node().position());
    EXPECT_GT(screen.z, 0.0f);
    // The node holds screen coordinates, with the camera depth in z, while its UIRect resolves to
    // canvas units. That is why the same point is checked again through ScreenToCanvas.
    EXPECT_NEAR(gaugeObject->node().position().x, screen.x, 1e-3f);
    EXPECT_NEAR(gaugeObject->node().position().z, screen.z, 1e-3f);
    const engine::Vec2 onCanvas = canvas->ScreenToCanvas(engine::Vec2(screen.x, screen.y));
    EXPECT_NEAR(gaugeRect->worldRect().pivotPosition.x, onCanvas.x, 1e-2f);
    EXPECT_NEAR(gaugeRect->worldRect().pivotPosition.y, onCanvas.y, 1e-2f);

    // Frozen: the gauge still follows the cart.
    StageControl::GAME_SPEED = 0;
    cart->node().SetPosition(engine::Vec3(-1, 0, 2));
    Frames(1);
    const engine::Vec3 moved = rig->mainCamera->WorldToScreenPoint(cart->node().position());
    EXPECT_NEAR(gaugeObject->node().position().x, moved.x, 1e-3f);
}

}  // namespace
