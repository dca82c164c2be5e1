// Debris meets the cart in the real game: pieces of a wagon broken ahead slide into it along the ground,
// pieces of a wagon broken over it fall onto it. None passes through its body: they are stopped at its
// front or rest on it and slide off behind. The cart itself is neither moved nor hurt by any of them.
#include <gtest/gtest.h>

#include "data/DataControl.h"
#include "engine/physics/box_collider.h"
#include "player/PlayerControl.h"
#include "rails/debris/WreckageControl.h"
#include "rails/wagon/WagonControl.h"
#include "run/StageControl.h"
#include "tests/app/game_fixture.h"
#include "ui/hud/UIControl.h"

namespace {

using game_test::GameTest;

class DebrisCartTest : public GameTest {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            StageControl::_instance->CURRENT_RAIL_APPEAR_RATE = 0;  // nothing else comes along
            session->Frame(1.0f / 45);
        }
    }
    std::unique_ptr<app::Session> session;
};

TEST_F(DebrisCartTest, PiecesNeverPassThroughTheCartsBodyAndLeaveItUnhurt) {
    struct Case {
        const char* what;
        engine::Vec3 wagonAt, blastAt;  // relative to the cart
    } cases[] = {
        {"a wagon broken ahead slides into the cart", {0, 0, 3.5f}, {0, 0.5f, 5}},
        {"a wagon broken just above the cart falls onto it", {0, 1.6f, 0}, {0, 3, 0}},
        {"a wagon broken beside the front is thrown across it", {1.4f, 0, 1.2f}, {2.6f, 0.4f, 1.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game_test::ResetProcessState();
        std::string error;
        session = app::Session::Create(BaseOptions(), 540, 960, error);
        ASSERT_TRUE(session) << error;
        session->Frame(1.0f / 45);
        for (int i = 0; i < 45 * 3; ++i) session->Frame(1.0f / 45);
        UIControl::_instance->StartGame();
        Frames(10);
        PlayerControl* cart = PlayerControl::_instance;
        const engine::Vec3 home = cart->node().position();

        engine::SceneObject* wagon = session->scene().Spawn(DataControl::_instance->wagonModelPrefabList[1],
                                                            home + c.wagonAt, engine::QuatIdentity());
        Frames(1);
        wagon->Get<WagonControl>()->ExplodeThis(home + c.blastAt, 1);

        int inside = 0, seen = 0;
        for (int f = 0; f < 45 * 2; ++f) {
            Frames(1);
            std::vector<WreckageControl*> pieces;
            StageControl::_instance->wreckageParent->object().GetAllInChildren<WreckageControl>(pieces,
                                                                                                false);
            for (WreckageControl* p : pieces) {
                const auto* box = p->sceneObject().Get<engine::BoxCollider>();
                if (!box) continue;
                const engine::Vec3 at = p->node().position() + p->node().rotation() * box->center - home;
                ++seen;
                // The tub and the room under it between the wheels, a little inside their outline.
                if (std::abs(at.x) < 0.4f && at.y > 0.12f && at.y < 0.9f && std::abs(at.z) < 0.55f) ++inside;
            }
        }
        EXPECT_GT(seen, 0);
        EXPECT_EQ(inside, 0) << "piece centres seen inside the cart";
        EXPECT_EQ(cart->node().position(), home) << "not pushed";
        EXPECT_EQ(cart->state, PlayerBodyState::NORMAL);
        EXPECT_FALSE(StageControl::_instance->isCheckingGameover) << "debris never kills";
        session.reset();
    }
}

}  // namespace
