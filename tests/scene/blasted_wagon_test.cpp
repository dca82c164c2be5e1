// A wagon broken by a blast beside it, in the real game with the real rail, slot and wagon templates:
// the cart then drives through the place where it was and the run goes on. The same rail with its wagon
// whole kills the cart, which shows the cart really drives through the slot.
#include <gtest/gtest.h>

#include "player/PlayerControl.h"
#include "rails/rail/EnemyControl.h"
#include "rails/rail/RailControl.h"
#include "rails/wagon/WagonControl.h"
#include "run/StageControl.h"
#include "tests/app/game_fixture.h"
#include "ui/hud/UIControl.h"

namespace {

using game_test::GameTest;

class BlastedWagonTest : public GameTest {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            stage()->CURRENT_RAIL_APPEAR_RATE = 0;  // no other wagon rail comes in the way
            session->Frame(1.0f / 45);
        }
    }
    StageControl* stage() const { return StageControl::_instance; }

    // Starts a run and lays one wagon rail 4 units ahead of the cart, standing still, with its first
    // wagon straight in the cart's path and the others far off to the side.
    EnemyControl* RailAheadWithAWagonInThePath() {
        std::string error;
        session = app::Session::Create(BaseOptions(), 540, 960, error);
        EXPECT_TRUE(session) << error;
        if (!session) return nullptr;
        for (int i = 0; i < 45 * 3; ++i) session->Frame(1.0f / 45);
        UIControl::_instance->StartGame();
        Frames(2);
        const auto& live = stage()->railParent->children();
        for (std::size_t i = live.size(); i-- > 0;) engine::Destroy(&live[i]->object());
        Frames(1);

        engine::SceneObject* railObject = session->scene().Spawn(stage()->railPrefab);
        auto* rail = railObject->Get<RailControl>();
        stage()->CURRENT_RAIL_APPEAR_RATE = 100;
        rail->Init(0, false);
        stage()->CURRENT_RAIL_APPEAR_RATE = 0;
        EXPECT_FALSE(rail->emcPool.empty());
        if (rail->emcPool.empty()) return nullptr;
        rail->thisRailConveySpeed = 0;
        const engine::Vec3 cart = PlayerControl::_instance->node().position();
        const engine::Vec3 at = railObject->node().position();
        railObject->node().SetPosition(engine::Vec3(at.x, at.y, cart.z + 4));
        for (std::size_t i = 0; i < rail->emcPool.size(); ++i) {
            engine::Node& slot = rail->emcPool[i]->node();
            const float x = i == 0 ? cart.x : cart.x + 12 + 1.5f * static_cast<float>(i);
            slot.SetPosition(engine::Vec3(x, slot.position().y, slot.position().z));
        }
        return rail->emcPool[0];
    }

    std::unique_ptr<app::Session> session;
};

TEST_F(BlastedWagonTest, TheCartDrivesThroughAWagonABlastBroke) {
    for (const bool blast : {false, true}) {
        SCOPED_TRACE(blast ? "wagon broken by a blast beside it" : "wagon whole");
        EnemyControl* slot = RailAheadWithAWagonInThePath();
        ASSERT_NE(slot, nullptr);
        ASSERT_TRUE(slot->thisWagonModel);
        if (blast) {
            // A bomblet's blast (radius 3) one unit beside the wagon.
            WagonControl::CheckRadiusAndExplode(
                slot->thisWagonModel->node().position() + engine::Vec3(1, 0, 0), 3);
            ASSERT_TRUE(slot->thisWagonModel->isExploded);
        }
        const float cartZ = PlayerControl::_instance->node().position().z;
        const engine::Node& railNode = *slot->node().parent();
        for (int i = 0; i < 45 * 3 && railNode.position().z > cartZ - 3 && !stage()->isCheckingGameover; ++i)
            Frames(1);
        if (blast) {
            EXPECT_FALSE(stage()->isCheckingGameover) << "killed by a wagon that is no longer drawn";
            EXPECT_EQ(stage()->state, GameState::GAME);
            EXPECT_LT(slot->node().position().z, cartZ - 2) << "the rail has passed the cart";
        } else {
            EXPECT_TRUE(stage()->isCheckingGameover) << "the cart did not reach the wagon";
        }
        session.reset();
        game_test::ResetProcessState();
    }
}

}  // namespace
