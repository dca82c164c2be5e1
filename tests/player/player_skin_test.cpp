// Dressing the cart: the skin's model goes into the slot, the slot takes the model's rotation, the old
// model goes at the end of the frame, and a skin index the list lacks falls back to the first skin.
#include "player_fixture.h"

namespace playertest {
namespace {

class PlayerSkinTest : public PlayerFixture {
protected:
    std::vector<std::string> SlotModels() const {
        std::vector<std::string> names;
        for (engine::Node* c : player->playerModelSlot->children())
            if (!c->object().isDestroyed()) names.push_back(c->object().name());
        return names;
    }
};

TEST_F(PlayerSkinTest, InitPlayerWearsTheCurrentSkin) {
    WagonControl* model = CartModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->sceneObject().name(), "Skin0");
    EXPECT_TRUE(model->isPlayerBody);
    EXPECT_NEAR(player->playerModelSlot->localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(player->state, PlayerBodyState::NORMAL);
    EXPECT_EQ(rig->phase, CameraPhase::LOOKAT_PLAYER);
}

TEST_F(PlayerSkinTest, ChangeReplacesTheModelAtTheEndOfTheFrame) {
    engine::Ref<WagonModel> old = player->currentModelController;
    player->ChangePlayerSkin(data->wagonModelPrefabList[3]);
    EXPECT_EQ(player->currentModelController->sceneObject().name(), "SkinBomb");
    EXPECT_NEAR(player->playerModelSlot->localEulerAngles().y, 45, 1e-3);
    EXPECT_TRUE(old) << "the old model lives to the end of the frame";
    Frames(1);
    EXPECT_FALSE(old);
    EXPECT_EQ(SlotModels(), std::vector<std::string>{"SkinBomb"});
}

TEST_F(PlayerSkinTest, TwoChangesInOneFrameLeaveOneModel) {
    player->ChangePlayerSkin(data->wagonModelPrefabList[1]);
    player->ChangePlayerSkin(data->wagonModelPrefabList[2]);
    Frames(1);
    EXPECT_EQ(SlotModels(), std::vector<std::string>{"Skin2"});
}

TEST_F(PlayerSkinTest, SkinIndexOutsideTheListFallsBackToTheFirstSkin) {
    for (int bad : {4, 99, -1}) {
        player->ChangePlayerSkin(data->wagonModelPrefabList[2]);
        DataControl::PLAYER_CURRENT_SKIN = bad;
        player->InitPlayer();
        Frames(1);
        EXPECT_EQ(SlotModels(), std::vector<std::string>{"Skin0"}) << "skin index " << bad;
    }
    DataControl::PLAYER_CURRENT_SKIN = 3;
    player->InitPlayer();
    Frames(1);
    EXPECT_EQ(SlotModels(), std::vector<std::string>{"SkinBomb"});
}

}  // namespace
}  // namespace playertest
