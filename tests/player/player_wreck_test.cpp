// The wreck at the final game over: the log line, the model's break-up, the camera's switch to the
// explosion view, and a bomb cart's blast.
#include <limits>

#include "player_fixture.h"

namespace playertest {
namespace {

class PlayerWreckTest : public PlayerFixture {};

TEST_F(PlayerWreckTest, BombSkinBreaksModelsWithinFiveUnits) {
    DataControl::PLAYER_CURRENT_SKIN = 3;
    player->InitPlayer();
    Frames(1);
    ASSERT_NE(CartModel(), nullptr);
    ASSERT_EQ(CartModel()->wt, WagonType::BOMB);
    WagonControl* near = MakeModel(engine::Vec3(4.9f, 0, 0));
    WagonControl* far = MakeModel(engine::Vec3(0, 0, 5.5f));

    engine::Log::Capture cap;
    player->PlayerDeadAnim(engine::Vec3(0, 0, 1), 0.2f);

    EXPECT_TRUE(cap.Contains("contactForce 0.2"));
    EXPECT_TRUE(near->isExploded);
    EXPECT_FALSE(far->isExploded);
    EXPECT_EQ(player->state, PlayerBodyState::DEAD);
    EXPECT_EQ(rig->phase, CameraPhase::LOOKAT_EXPLOSION);
}

// The log line carries the force as the shortest text that reads back as the same float, however long.
TEST_F(PlayerWreckTest, TheLogLineCarriesTheForceInItsShortestExactText) {
    struct Case {
        float force;
        const char* line;
    };
    const Case cases[] = {
        {0.0f, "contactForce 0"},
        {5.0f, "contactForce 5"},
        {2.0f / 15.0f, "contactForce 0.13333334"},
        {-1.17549435e-38f, "contactForce -1.1754944e-38"},
        {3.40282347e+38f, "contactForce 3.4028235e+38"},
        {std::numeric_limits<float>::infinity(), "contactForce inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine::Log::Capture cap;
        player->PlayerDeadAnim(engine::Vec3(0, 0, 1), c.force);
        ASSERT_FALSE(cap.Lines().empty());
        EXPECT_EQ(cap.Lines().front(), c.line);
    }
}

TEST_F(PlayerWreckTest, OtherSkinsBreakOnlyThemselves) {
    WagonControl* near = MakeModel(engine::Vec3(2, 0, 0));
    WagonControl* own = CartModel();
    player->PlayerDeadAnim(engine::Vec3(0, 0, 1), 0.1f);
    EXPECT_TRUE(own->isExploded);
    EXPECT_FALSE(near->isExploded);
}

TEST_F(PlayerWreckTest, CameraTargetFollowsTheWreckedBody) {
    engine::Node* body = player->currentModelController->wagonBody;
    EXPECT_EQ(player->GetCameraTarget(), player->cameraTarget);
    player->PlayerDeadAnim(engine::Vec3(0, 0, 1), 0.1f);
    EXPECT_EQ(player->GetCameraTarget(), body);
    // Once the body piece is gone the cart's own target stands in instead of a dead node.
    engine::Destroy(&body->object());
    Frames(1);
    EXPECT_EQ(player->GetCameraTarget(), player->cameraTarget);
}

TEST_F(PlayerWreckTest, FatalPiecesAndWreckPiecesAreFramedTogether) {
    EnemyControl* slot = MakeSlot(engine::Vec3(3, 0, 1), 0.1f);
    Frames(1);  // the slot's model is spawned and registered
    player->HandleContact(slot->sceneObject());
    const std::size_t fromWagon = rig->camCloudList.size();
    player->PlayerDeadWithLastForceAndPosition();
    EXPECT_GT(fromWagon, 0u);
    EXPECT_GT(rig->camCloudList.size(), fromWagon) << "the cart's own pieces join the cloud";
    player->InitPlayer();
    EXPECT_TRUE(rig->camCloudList.empty());
    EXPECT_EQ(player->state, PlayerBodyState::NORMAL);
}

}  // namespace
}  // namespace playertest
