// Debris meets the cart in the real game: pieces of a wagon broken ahead slide into it along the ground,
// pieces of a wagon broken over it fall onto it. None passes through its body: they are stopped at its
// front or rest on it and slide off behind. The cart itself is neither moved nor hurt by any of them. A
// wrecked cart keeps no body for them to meet, until its fresh model is back.
#include <gtest/gtest.h>

#include "data/DataControl.h"
#include "engine/physics/box_collider.h"
#include "player/PlayerControl.h"
#include "rails/wagon/WagonControl.h"
#include "run/StageControl.h"
#include "tests/app/game_fixture.h"
#include "ui/hud/UIControl.h"

namespace {

using game_test::GameTest;

class DebrisCartTest : public GameTest {
protected:
    void StartRun() {
        game_test::ResetProcessState();
        std::string error;
        session = app::Session::Create(BaseOptions(), 540, 960, error);
        ASSERT_TRUE(session) << error;
        for (int i = 0; i < 45 * 3; ++i) session->Frame(1.0f / 45);
        UIControl::_instance->StartGame();
        Frames(10);
        home = PlayerControl::_instance->node().position();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            StageControl::_instance->CURRENT_RAIL_APPEAR_RATE = 0;  // nothing else comes along
            session->Frame(1.0f / 45);
        }
    }
    // Breaks a wagon placed relative to the cart and follows its pieces for two seconds: how many times
    // a piece's centre was seen inside the cart's tub or the room under it between the wheels (a little
    // inside their outline).
    int PieceSightingsInsideTheCart(engine::Vec3 wagonAt, engine::Vec3 blastAt) {
        engine::SceneObject* wagon = session->scene().Spawn(DataControl::_instance->wagonModelPrefabList[1],
                                                            home + wagonAt, engine::QuatIdentity());
        Frames(1);
        std::vector<engine::Ref<engine::SceneObject>> pieces;
        for (engine::Node* n : wagon->node().children()) pieces.emplace_back(&n->object());
        wagon->Get<WagonControl>()->ExplodeThis(home + blastAt, 1);
        int inside = 0;
        for (int f = 0; f < 45 * 2; ++f) {
            Frames(1);
            for (const auto& ref : pieces) {
                engine::SceneObject* p = ref.get();
                const auto* box = p ? p->Get<engine::BoxCollider>() : nullptr;
                if (!box) continue;
                const engine::Vec3 at = p->node().position() + p->node().rotation() * box->center - home;
                if (std::abs(at.x) < 0.4f && at.y > 0.12f && at.y < 0.9f && std::abs(at.z) < 0.55f) ++inside;
            }
        }
        return inside;
    }

    std::unique_ptr<app::Session> session;
    engine::Vec3 home{0};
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
        StartRun();
        EXPECT_EQ(PieceSightingsInsideTheCart(c.wagonAt, c.blastAt), 0);
        PlayerControl* cart = PlayerControl::_instance;
        EXPECT_EQ(cart->node().position(), home) << "not pushed";
        EXPECT_EQ(cart->state, PlayerBodyState::NORMAL);
        EXPECT_FALSE(StageControl::_instance->isCheckingGameover) << "debris never kills";
        session.reset();
    }
}

TEST_F(DebrisCartTest, AWreckHasNoBodyToRestOnUntilTheFreshModel) {
    StartRun();
    PlayerControl* cart = PlayerControl::_instance;
    cart->PlayerDeadAnim(home + engine::Vec3(0, 0, 1), 0.2f);
    Frames(1);
    EXPECT_GT(PieceSightingsInsideTheCart({0, 1.6f, 0}, {0, 3, 0}), 0) << "they fall where the cart stood";
    cart->InitPlayer();
    Frames(1);
    EXPECT_EQ(PieceSightingsInsideTheCart({0, 1.6f, 0}, {0, 3, 0}), 0) << "and rest on the new one";
}

}  // namespace
