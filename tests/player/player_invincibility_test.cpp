// The invincibility after a boost counts run time: a pause or a frozen run holds it.
#include "player_fixture.h"

namespace playertest {
namespace {

class PlayerInvincibilityTest : public PlayerFixture {};

TEST_F(PlayerInvincibilityTest, LastsTwoSecondsOfRunTimeAcrossAPause) {
    player->SetInvincibleFor(2);
    Frames(45);  // 1 s of run time
    ASSERT_TRUE(player->isInvincible);

    ASSERT_TRUE(stage->PauseGame());
    Frames(200);
    // Frozen run at full time scale: the countdown follows GAME_SPEED, not the frame time.
    engine::Time::SetTimeScale(1);
    Frames(100);
    EXPECT_TRUE(player->isInvincible);
    engine::Time::SetTimeScale(0);
    ASSERT_TRUE(stage->ResumeGame());

    Frames(44);  // 1.98 s of run time in all
    EXPECT_TRUE(player->isInvincible);
    EnemyControl* slot = MakeSlot(engine::Vec3(0, 0, 1), 0.1f);
    player->HandleContact(slot->sceneObject());
    EXPECT_FALSE(stage->isCheckingGameover) << "still harmless";
    EXPECT_TRUE(slot->isAnimatingPhysics);

    Frames(2);
    EXPECT_FALSE(player->isInvincible);
    EnemyControl* next = MakeSlot(engine::Vec3(0, 0, 1), 0.1f);
    player->HandleContact(next->sceneObject());
    EXPECT_TRUE(stage->isCheckingGameover) << "contacts are fatal again";
}

TEST_F(PlayerInvincibilityTest, InitPlayerEndsIt) {
    player->SetInvincibleFor(2);
    player->InitPlayer();
    EXPECT_FALSE(player->isInvincible);
}

TEST_F(PlayerInvincibilityTest, LaysTheOverlayOnTheModel) {
    WagonControl* model = CartModel();
    ASSERT_NE(model, nullptr);
    player->SetInvincibleFor(2);
    Frames(1);
    // The overlay routine drives the stage's shared material: visible while it runs.
    EXPECT_GT(stage->timedInvinceMat->color.a, 0.5f);
}

}  // namespace
}  // namespace playertest
