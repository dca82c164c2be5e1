// The cart's trigger through the physics world: a wagon slot's collider sliding into the cart's trigger
// volume reaches the contact handler once.
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "player_fixture.h"

namespace playertest {
namespace {

class PlayerTriggerTest : public PlayerFixture {
protected:
    void SetUp() override {
        scene.AddSystem<engine::PhysicsWorld>();
        PlayerFixture::SetUp();
        auto* trigger = player->sceneObject().Add<engine::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = engine::Vec3(1, 1, 2);
    }
};

TEST_F(PlayerTriggerTest, SlotEnteringTheTriggerIsAFatalContact) {
    EnemyControl* slot = MakeSlot(engine::Vec3(0, 0, 6), 0.1f);
    auto* col = slot->sceneObject().Add<engine::BoxCollider>();
    col->size = engine::Vec3(1, 1, 1);
    slot->col = col;
    Frames(2);
    ASSERT_FALSE(stage->isCheckingGameover) << "still out of reach";

    // The world scrolls the slot toward the cart.
    for (int i = 0; i < 60 && !stage->isCheckingGameover; ++i) {
        slot->node().Translate(engine::Vec3(0, 0, -0.2f));
        Frames(1);
    }
    EXPECT_TRUE(stage->isCheckingGameover);
    EXPECT_TRUE(WagonControl::logBreakage);
    EXPECT_TRUE(slot->isAnimatingPhysics);
    EXPECT_FALSE(col->enabled) << "the smashed slot's collider is switched off";
}

TEST_F(PlayerTriggerTest, CoinEnteringTheTriggerIsHarmless) {
    WagonControl::logBreakage = true;
    auto* coin = scene.CreateObject("Coin(Clone)");
    coin->node().SetPosition(engine::Vec3(0, 0, 3));
    coin->Add<engine::BoxCollider>();
    Frames(2);
    coin->node().SetPosition(engine::Vec3(0, 0, 0));
    Frames(2);
    EXPECT_FALSE(WagonControl::logBreakage);
    EXPECT_FALSE(stage->isCheckingGameover);
}

}  // namespace
}  // namespace playertest
