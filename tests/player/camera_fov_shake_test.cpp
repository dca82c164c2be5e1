// The field-of-view animation (linear, on frame time under the time scale) and the shake (decays in run
// time, shown as a small random camera offset that never drifts the rig).
#include "player_fixture.h"

namespace playertest {
namespace {

class CameraFovTest : public PlayerFixture {
protected:
    float Fov() const { return rig->mainCamera->fieldOfView; }
};

TEST_F(CameraFovTest, ReachesSeventyFiveAfterATwoTenthSecondLinearly) {
    ASSERT_EQ(Fov(), 65);
    rig->AnimCameraFov(75, 0.2f);
    EXPECT_NEAR(Fov(), 65 + 10 * kFrame / 0.2f, 1e-3) << "the first step runs at once";
    float last = Fov();
    for (int i = 0; i < 7; ++i) {
        Frames(1);
        EXPECT_NEAR(Fov() - last, 10 * kFrame / 0.2f, 1e-3) << "frame " << i;
        last = Fov();
    }
    Frames(2);  // 0.2 s of frame time have passed
    EXPECT_NEAR(Fov(), 75, 1e-3);
    Frames(3);
    EXPECT_EQ(Fov(), 75);
}

TEST_F(CameraFovTest, StandsStillAtTimeScaleZero) {
    engine::Time::SetTimeScale(0);
    Frames(1);
    rig->AnimCameraFov(75, 0.2f);
    Frames(40);
    EXPECT_EQ(Fov(), 65);
    engine::Time::SetTimeScale(1);
    Frames(12);
    EXPECT_EQ(Fov(), 75);
}

TEST_F(CameraFovTest, ZeroDurationJumpsEvenWhilePaused) {
    engine::Time::SetTimeScale(0);
    Frames(1);
    rig->AnimCameraFov(75, 0);
    EXPECT_EQ(Fov(), 75);
}

TEST_F(CameraFovTest, LaterEndingAnimationLeavesItsTarget) {
    rig->AnimCameraFov(75, 0.2f);
    Frames(3);
    rig->AnimCameraFov(65, 0.2f);
    Frames(20);
    EXPECT_EQ(Fov(), 65);
}

class CameraShakeTest : public PlayerFixture {
protected:
    engine::Vec3 CameraPos() const { return rig->mainCamera->node().localPosition(); }
};

TEST_F(CameraShakeTest, ShowsAsABoundedOffsetThenSettlesBack) {
    const engine::Vec3 rest = CameraPos();
    rig->ShakeCamera(1);
    Frames(1);
    const engine::Vec3 offset = CameraPos() - rest;
    EXPECT_GT(glm::length(offset), 0.0f);
    EXPECT_LE(std::abs(offset.x), 0.15f);
    EXPECT_LE(std::abs(offset.y), 0.15f);
    Frames(50);  // more than a second of run time: gone
    EXPECT_EQ(CameraPos(), rest);
}

TEST_F(CameraShakeTest, FrozenRunEndsTheShakeAtOnce) {
    const engine::Vec3 rest = CameraPos();
    StageControl::GAME_SPEED = 0;
    rig->ShakeCamera(1);
    Frames(1);
    EXPECT_EQ(CameraPos(), rest);
    StageControl::GAME_SPEED = 1;
    Frames(1);
    EXPECT_EQ(CameraPos(), rest) << "the amount is spent, not waiting";
}

}  // namespace
}  // namespace playertest
