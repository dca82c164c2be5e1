// Framing the wreck pieces: the aim goes to the mean of the live pieces and the camera backs off along
// its zoom-out direction by the spread across the track, measured as the rig has always measured it.
#include <cmath>

#include "player_fixture.h"

namespace playertest {
namespace {

struct CloudCase {
    const char* name;
    std::vector<float> storedX;  // in list order; the rig visits them from the last to the first
    std::vector<bool> destroyed;
    float spread;
    float meanX;
    friend void PrintTo(const CloudCase& c, std::ostream* os) { *os << c.name; }
};

class CameraCloudTest : public PlayerFixture, public ::testing::WithParamInterface<CloudCase> {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        rig->SetCameraState(CameraPhase::LOOKAT_EXPLOSION);
        rig->cameraZ->SetLocalPosition(engine::Vec3(0, 0, 0));
    }
    engine::SceneObject* Piece(float x) {
        auto* piece = scene.CreateObject("piece");
        piece->node().SetPosition(engine::Vec3(x, 1, 8));
        rig->camCloudList.push_back(piece);
        return piece;
    }
    // Where one explosion-view step moves cameraZ from the origin tells the goal: 0.05 of the way.
    engine::Vec3 ZGoalAfterOneStep() {
        rig->cameraZ->SetLocalPosition(engine::Vec3(0, 0, 0));
        aimFrom_ = rig->cameraQuatTrace->position();
        rig->UpdateCamera();
        return rig->cameraZ->localPosition() / 0.05f;
    }
    // The trace node faces this world point.
    void ExpectAimAt(engine::Vec3 point) {
        const engine::Vec3 want = glm::normalize(point - aimFrom_);
        const engine::Vec3 got = rig->cameraQuatTrace->forward();
        EXPECT_NEAR(got.x, want.x, 1e-4);
        EXPECT_NEAR(got.y, want.y, 1e-4);
        EXPECT_NEAR(got.z, want.z, 1e-4);
    }
    engine::Vec3 aimFrom_{0, 0, 0};  // the trace node's place when it last turned
};

TEST_P(CameraCloudTest, SpreadAndAim) {
    const CloudCase& c = GetParam();
    for (std::size_t i = 0; i < c.storedX.size(); ++i) {
        engine::SceneObject* p = Piece(c.storedX[i]);
        if (i < c.destroyed.size() && c.destroyed[i]) engine::Destroy(p);
    }
    Frames(1);  // destroyed pieces are removed

    const engine::Vec3 goal = ZGoalAfterOneStep();
    const engine::Vec3 unit = glm::normalize(rig->cameraZoomOutZPosition);
    const engine::Vec3 want = rig->cameraZoomOutZPosition + unit * (c.spread / 20.0f);
    EXPECT_NEAR(goal.x, want.x, 1e-3);
    EXPECT_NEAR(goal.y, want.y, 1e-3);
    EXPECT_NEAR(goal.z, want.z, 1e-3);
    ExpectAimAt(engine::Vec3(c.meanX, 1, 8));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CameraCloudTest,
    ::testing::Values(CloudCase{"OnePiece", {3}, {}, 0, 3},
                      CloudCase{"LowFirstVisitedLast", {-2, 6}, {}, 0, 2},
                      CloudCase{"HighFirstVisitedLast", {6, -2}, {}, 8, 2},
                      CloudCase{"DestroyedSkipped", {6, 40, -2, -30}, {false, true, false, true}, 8, 2},
                      CloudCase{"FallingOrderHasNoSpread", {-5, 0, 5}, {}, 0, 0}),
    [](const ::testing::TestParamInfo<CloudCase>& info) { return std::string(info.param.name); });

class CameraEmptyCloudTest : public CameraCloudTest {};

TEST_F(CameraEmptyCloudTest, NoLivePieceKeepsTheLastAimAndBackOff) {
    engine::SceneObject* a = Piece(6);
    engine::SceneObject* b = Piece(-2);
    rig->UpdateCamera();
    const engine::Vec3 goalBefore = ZGoalAfterOneStep();
    engine::Destroy(a);
    engine::Destroy(b);
    Frames(1);

    const engine::Vec3 goal = ZGoalAfterOneStep();
    EXPECT_NEAR(goal.z, goalBefore.z, 1e-3);
    EXPECT_LT(goal.z, rig->cameraZoomOutZPosition.z) << "the spread back-off is kept";
    EXPECT_FALSE(std::isnan(rig->cameraRotator->localRotation().w));
    ExpectAimAt(engine::Vec3(2, 1, 8));
}

TEST_F(CameraEmptyCloudTest, CartViewEmptiesTheCloud) {
    Piece(1);
    rig->SetCameraState(CameraPhase::LOOKAT_EXPLOSION);
    EXPECT_EQ(rig->camCloudList.size(), 1u);
    rig->SetCameraState(CameraPhase::LOOKAT_PLAYER);
    EXPECT_TRUE(rig->camCloudList.empty());
}

}  // namespace
}  // namespace playertest
