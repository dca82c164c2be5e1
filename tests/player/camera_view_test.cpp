// The rig's two views: per-frame easing fractions toward each view's goals, the trace node turning at
// once and the rotator blending toward it.
#include "player/CameraEasing.h"
#include "player_fixture.h"

namespace playertest {
namespace {

// Runs single camera steps from known positions and works out from the result what fraction of the
// way each node moved. Zeroing the nodes first makes this simple: a step of fraction f from the
// origin lands at the goal times f. The cart view and the explosion view are measured this way,
// then many steps are chained with time stopped, and the rotation blend is tested alone.
class CameraViewTest : public PlayerFixture {
protected:
    void ZeroNodes() {
        for (engine::Node* n : {rig->cameraZ, rig->cameraHeightPosition, rig->cameraSurfacePosition})
            n->SetLocalPosition(engine::Vec3(0, 0, 0));
        rig->cameraRotator->SetLocalRotation(engine::QuatIdentity());
    }
    static void ExpectVec(engine::Vec3 got, engine::Vec3 want) {
        EXPECT_NEAR(got.x, want.x, 1e-4);
        EXPECT_NEAR(got.y, want.y, 1e-4);
        EXPECT_NEAR(got.z, want.z, 1e-4);
    }
    static void ExpectQuat(engine::Quat got, engine::Quat want) {
        // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
        // -1.
        EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-5);
    }
    // Works out the expected blend component by component, independently of the rig's code. It
    // does not flip signs, so both inputs must already lie on the same side, with a dot product
    // that is not negative.
    static engine::Quat Nlerp(engine::Quat a, engine::Quat b, float f) {
        return glm::normalize(engine::Quat(a.w + (b.w - a.w) * f, a.x + (b.x - a.x) * f,
                                           a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f));
    }
};

TEST_F(CameraViewTest, CartViewEasesEverythingByAFifth) {
    ZeroNodes();
    const engine::Vec3 from = rig->cameraQuatTrace->position();  // the easing moves it afterwards
    rig->UpdateCamera();
    // The trace faced the cart's camera target at once.
    const engine::Quat trace = rig->cameraQuatTrace->localRotation();
    ExpectQuat(trace, engine::QuatLookRotation(player->cameraTarget->position() - from));
    ExpectQuat(rig->cameraRotator->localRotation(), Nlerp(engine::QuatIdentity(), trace, 0.2f));
    // For example, the goal z of -6.44 gives -1.288 after one step.
    ExpectVec(rig->cameraZ->localPosition(), rig->cameraIngameZPosition * 0.2f);
    ExpectVec(rig->cameraHeightPosition->localPosition(), rig->cameraIngameHPosition * 0.2f);
    ExpectVec(rig->cameraSurfacePosition->localPosition(), rig->cameraIngameSurfacePosition * 0.2f);
}

TEST_F(CameraViewTest, ExplosionViewEasesSlowly) {
    auto* piece = scene.CreateObject("piece");
    piece->node().SetPosition(engine::Vec3(4, 0, 12));
    rig->SetCameraState(CameraPhase::LOOKAT_EXPLOSION);
    rig->camCloudList.push_back(piece);
    // Zeroing comes after the view switch, so the measured movement belongs to the single
    // UpdateCamera call below.
    ZeroNodes();
    rig->UpdateCamera();
    const engine::Quat trace = rig->cameraQuatTrace->localRotation();
    ExpectQuat(rig->cameraRotator->localRotation(), Nlerp(engine::QuatIdentity(), trace, 0.01f));
    ExpectVec(rig->cameraZ->localPosition(), rig->cameraZoomOutZPosition * 0.05f);
    ExpectVec(rig->cameraHeightPosition->localPosition(), rig->cameraZoomOutHPosition * 0.01f);
    ExpectVec(rig->cameraSurfacePosition->localPosition(), rig->cameraZoomOutSurfacePosition * 0.02f);
}

TEST_F(CameraViewTest, EasingCountsFramesEvenWhenTimeStands) {
    ZeroNodes();
    engine::Time::SetTimeScale(0);
    StageControl::GAME_SPEED = 0;
    Frames(30);
    // Each step leaves 0.8 of the remaining distance, so 30 steps leave 0.8^30, about 0.0012. The
    // z value is then about -6.432, still measurably short of -6.44.
    ExpectVec(rig->cameraZ->localPosition(), rig->cameraIngameZPosition * (1.0f - std::pow(0.8f, 30.0f)));
}

TEST_F(CameraViewTest, BlendTakesTheShortWayAndStaysNormalised) {
    const engine::Quat a = engine::QuatFromEuler(engine::Vec3(0, 10, 0));
    // With the sign left as it is, a plain halfway blend would come out near -160 degrees.
    // Flipping one side first gives 20, midway between 10 and 30.
    const engine::Quat b = -engine::QuatFromEuler(engine::Vec3(0, 30, 0));  // same rotation, other sign
    const engine::Quat m = BlendRotationToward(a, b, 0.5f);
    EXPECT_NEAR(glm::length(m), 1.0f, 1e-6);
    EXPECT_NEAR(engine::EulerFromQuat(m).y, 20.0f, 0.1f);
}

}  // namespace
}  // namespace playertest
