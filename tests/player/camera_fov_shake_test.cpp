// The field-of-view animation (linear, on frame time under the time scale) and the shake (decays in real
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

// The wreck shakes the camera with the run frozen and time slowed to a tenth: the shake must show there
// as it does in a moving run, and last one second of real time in every case.
TEST_F(CameraShakeTest, LastsOneRealSecondWhateverTheRunSpeedAndTimeScale) {
    struct Case {
        const char* what;
        float gameSpeed, timeScale;
    };
    for (const Case& c :
         {Case{"moving run", 1, 1}, Case{"wreck: frozen run, slow motion", 0, 0.1f}, Case{"paused", 0, 0}}) {
        SCOPED_TRACE(c.what);
        const engine::Vec3 rest = CameraPos();
        StageControl::GAME_SPEED = c.gameSpeed;
        engine::Time::SetTimeScale(c.timeScale);
        rig->ShakeCamera(1);
        int shaken = 0;
        for (int i = 0; i < 40; ++i) {  // 0.89 s
            Frames(1);
            if (glm::length(CameraPos() - rest) > 0) ++shaken;
        }
        EXPECT_GE(shaken, 36) << "visible on (nearly) every frame of its second";
        Frames(6);  // past one second
        EXPECT_EQ(CameraPos(), rest) << "gone, and the camera back where the rig put it";
        StageControl::GAME_SPEED = 1;
        engine::Time::SetTimeScale(1);
    }
}

}  // namespace
}  // namespace playertest
