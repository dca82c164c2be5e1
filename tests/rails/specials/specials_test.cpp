// Bomblets, coins, the coin wagon and the juggernaut.
#include <limits>

#include "rails/specials/BombControl.h"
#include "rails/specials/CoinControl.h"
#include "rails/specials/CoinWagonControl.h"
#include "rails/specials/JuggernautScript.h"
#include "tests/rails/rails_fixture.h"
#include "ui/hud/UIControl.h"

namespace railtest {
namespace {

// Checks the special objects of a run by placing them at known distances, stepping a counted
// number of frames and looking at what broke, what was collected and what is still alive. The
// helpers build a bomblet, a coin and a juggernaut with only the parts their scripts use. Movement
// comes from static speeds, so a test sets them before the frames that depend on them. Many checks
// come in pairs, one just before a limit and one just after it, so changing kDt or the stage's
// ends shifts the expected numbers.
class SpecialsTest : public RailsTest {
protected:
    engine::Template plain = WagonModel("Plain", WagonType::NORMAL, PlainPieces());

    BombControl* SpawnBomblet(engine::Vec3 at) {
        engine::SceneObject* o = scene.CreateObject("bomb");
        o->node().SetPosition(at);
        return o->Add<BombControl>();
    }

    engine::Template CoinTemplate() {
        return engine::Template("Coin", [](engine::SceneObject& root) {
            engine::SceneObject* model = root.CreateChild("coinModel");
            model->node().SetLocalPosition(engine::Vec3(0, 0.5f, 0));
            root.Add<CoinControl>()->coinModel = &model->node();
        });
    }

    engine::Template JuggernautTemplate(WagonType bodyType = WagonType::NORMAL) {
        engine::Template body = WagonModel("JuggBody", bodyType, PlainPieces());
        return engine::Template("BaseEnemyJuggernaut", [body](engine::SceneObject& root) {
            root.Add<engine::BoxCollider>()->isTrigger = true;
            auto* j = root.Add<JuggernautScript>();
            engine::SceneObject* b = root.scene().Spawn(body, &root.node());
            j->_body = b->Get<WagonControl>();
        });
    }
};

TEST_F(SpecialsTest, BombletExplodesAtOnceOrWithinOneSecondOnFrameTime) {
    int atOnce = 0;
    for (int i = 0; i < 100; ++i) {
        BombControl* b = SpawnBomblet({0, 0, 50});
        // The blast destroys the object, so its end is watched through a Ref and b is not used
        // after the frames below.
        engine::Ref<engine::SceneObject> obj = &b->sceneObject();
        EXPECT_GE(b->timer, 0);
        EXPECT_LE(b->timer, 1);
        StageControl::GAME_SPEED = 0;  // the fuse ignores the run's own factor
        const int before = smallFx.spawned;
        Frames(1);
        if (smallFx.spawned > before) ++atOnce;
        EXPECT_LE(smallFx.spawned, before + 1);  // one blast only
        // With the frame above this makes 47 frames, or about 1.04 seconds, just longer than the
        // longest fuse of 1 second.
        Frames(46);
        EXPECT_FALSE(Alive(obj));
        EXPECT_EQ(smallFx.spawned, before + 1);
    }
    // About 30 of the 100 go off at once, and one or two more have a fuse shorter than a frame.
    // The bounds are wide, so a different draw order does not break the test.
    EXPECT_GT(atOnce, 15);
    EXPECT_LT(atOnce, 60);  // 30 % at once, plus fuses under one frame
}

// The wagons stand 2.5, 3 and 0.5 units from the blast. The one at exactly 3 stays whole, so the
// limit itself is outside, and the nearest is spared only because it is marked as the player's
// body.
TEST_F(SpecialsTest, BombletBlastReachesStrictlyUnderThreeAndSparesThePlayer) {
    WagonControl* inside = SpawnModel(plain, {2.5f, 0, 0});
    WagonControl* exact = SpawnModel(plain, {0, 0, 3});
    WagonControl* cart = SpawnModel(plain, {0, 0, 0.5f});
    cart->isPlayerBody = true;
    BombControl* b = SpawnBomblet({0, 0, 0});
    b->Explode();
    EXPECT_TRUE(inside->isExploded);
    EXPECT_FALSE(exact->isExploded);
    EXPECT_FALSE(cart->isExploded);
    // No frame has run since Explode, so the object is marked as destroyed but can still be read
    // through b.
    EXPECT_TRUE(b->sceneObject().isDestroyed());
    ASSERT_GE(smallFx.spawned, 1);
}

TEST_F(SpecialsTest, SmallExplosionPlacedAtTheBombletWithScaleNearOne) {
    engine::SceneObject* fx = nullptr;
    // The template writes to the local fx, so it may be spawned only while this test body is
    // running.
    stage->smallExplosionPrefab = engine::Template("Fx", [&fx](engine::SceneObject& root) { fx = &root; });
    BombControl* b = SpawnBomblet({4, 1, 7});
    b->Explode();
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->node().position(), engine::Vec3(4, 1, 7));
    const float s = fx->node().localScale().x;
    EXPECT_GE(s, 0.9f);
    EXPECT_LE(s, 1.1f);
    // The scale is random, so x is read first and the other axes are compared with it: the effect
    // must grow evenly.
    EXPECT_EQ(fx->node().localScale(), engine::Vec3(s, s, s));
}

TEST_F(SpecialsTest, CoinIsCollectedWhateverItsXExactlyOnce) {
    const float gameSpeeds[] = {0, 1, 2};
    for (float gs : gameSpeeds) {
        for (float x : {0.0f, 25.0f, -400.0f}) {
            StageControl::GAME_SPEED = gs;
            // The purse carries over through all nine combinations, so each one compares with its
            // own starting count.
            const int coinsBefore = DataControl::PLAYER_COIN;
            engine::SceneObject* o = scene.Spawn(CoinTemplate());
            engine::Ref<engine::SceneObject> ref = o;
            auto* coin = o->Get<CoinControl>();
            EXPECT_EQ(coin->modelinitposition, engine::Vec3(0, 0.5f, 0));
            // The first frame moves the coin under the stage and to its start, so a position set
            // before it would be lost.
            Frames(1);
            EXPECT_EQ(o->node().parent(), &stage->node());
            EXPECT_EQ(o->node().position(), stage->stageStarts->position());
            o->node().SetPosition(engine::Vec3(x, 0, 2.5f));
            // This speed is a step per frame, not per second: z goes 2.5, 1.5, 0.5 whatever
            // GAME_SPEED is.
            StageControl::currentPlayerRailSpeed = engine::Vec3(0, 0, -1);
            Frames(1);  // z 1.5: not yet
            EXPECT_TRUE(Alive(ref));
            EXPECT_EQ(DataControl::PLAYER_COIN, coinsBefore);
            Frames(1);  // z 0.5 <= 0 + 1
            EXPECT_FALSE(Alive(ref));
            EXPECT_EQ(DataControl::PLAYER_COIN, coinsBefore + 1) << "x " << x << " speed " << gs;
            // The next coin must stand exactly at the stage start after its first frame, so the
            // rail has to be still again.
            StageControl::currentPlayerRailSpeed = engine::Vec3(0, 0, 0);
        }
    }
}

TEST_F(SpecialsTest, ACoinOnAFullPurseKeepsItFull) {
    // From the maximum the count must stay put, and from one below it the coin must still be
    // added. A plain increment at the maximum would overflow a signed int.
    for (int before : {std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 1}) {
        DataControl::PLAYER_COIN = before;
        engine::SceneObject* o = scene.Spawn(CoinTemplate());
        Frames(1);
        o->Get<CoinControl>()->DoEatAnim();
        EXPECT_EQ(DataControl::PLAYER_COIN, std::numeric_limits<int>::max()) << "from " << before;
        Frames(1);
    }
}

TEST_F(SpecialsTest, CoinBobsAndSpinsPerFrame) {
    engine::SceneObject* o = scene.Spawn(CoinTemplate());
    auto* coin = o->Get<CoinControl>();
    Frames(1);
    Frames(10);
    const float y = coin->coinModel->localPosition().y - 0.5f;
    EXPECT_NEAR(y, 0.25f * std::abs(std::sin(coin->timestack)), 1e-5f);
    // Eleven frames have run: 11 / 45 * 3 is about 0.733, and a quarter of its sine lifts the
    // model by about 0.167. The absolute value in the line above keeps the model from dipping
    // below its rest height.
    EXPECT_NEAR(coin->timestack, 11 * kDt * 3, 1e-4f);
    EXPECT_GT(y, 0.0f);
    const engine::Vec3 e = coin->coinModel->localEulerAngles();
    EXPECT_NEAR(e.z, 33.0f, 1e-2f);  // 3 degrees a frame
}

TEST_F(SpecialsTest, BreakUpCoinWithoutModelOnlyMovesToTheStageStart) {
    engine::Template coinWagon =
        WagonModel("CoinWagon", WagonType::COIN, {{"coin_a", {0, 1, 0}}, {"side", {0.5f, 0, 0}}});
    WagonControl* w = SpawnModel(coinWagon, {0, 0, 5});
    // Taken before the break-up, because the piece later moves from the wagon to the stage and
    // could no longer be found as its child.
    engine::Node* coinPiece = w->node().child(0);
    const int coinsBefore = DataControl::PLAYER_COIN;
    w->ExplodeThis(engine::Vec3(0, 0, 4), 5);
    auto* coin = coinPiece->object().Get<CoinControl>();
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->coinModel, nullptr);
    StageControl::currentPlayerRailSpeed = engine::Vec3(0, 0, -5);
    Frames(1);
    EXPECT_EQ(coinPiece->parent(), &stage->node());
    // At 5 units a frame, 20 frames would carry a moving coin 100 units, far past the cart from z
    // 40. It is still uncollected, which shows that a coin without a model stays where it was put.
    Frames(20);
    EXPECT_FALSE(coin->isEatten);
    EXPECT_EQ(DataControl::PLAYER_COIN, coinsBefore);
    EXPECT_FLOAT_EQ(coin->timestack, 0);
}

TEST_F(SpecialsTest, CoinWagonTravelsBurstsOnceAndLingersSevenSeconds) {
    engine::Template coinWagon = WagonModel(
        "CoinBody", WagonType::NORMAL, {{"coin_a", {0, 1, 0}}, {"coin_b", {0, 1, 1}}, {"side", {1, 0, 0}}});
    engine::Template t("CoinWagon", [coinWagon](engine::SceneObject& root) {
        auto* cw = root.Add<CoinWagonControl>();
        cw->_thisWagon = root.scene().Spawn(coinWagon, &root.node())->Get<WagonControl>();
    });
    stage->stageStarts->SetLocalPosition(engine::Vec3(0, 0, 1));
    // The end is moved far away so that the wagon is removed by its timer and not for leaving the
    // stage.
    stage->stageEnds->SetLocalPosition(engine::Vec3(0, 0, -1000));
    StageControl::PLAYER_SPEED = 4.5f;  // 0.1 a frame
    engine::SceneObject* o = scene.Spawn(t);
    engine::Ref<engine::SceneObject> ref = o;
    auto* cw = o->Get<CoinWagonControl>();
    // The model was built as NORMAL, so the type was changed by CoinWagonControl, and only after
    // the build function had assigned _thisWagon.
    EXPECT_EQ(cw->_thisWagon->wt, WagonType::COIN);
    EXPECT_EQ(o->node().parent(), &stage->node());
    // After nine frames the wagon is at about z 0.1, short of the cart at 0. The tenth lands
    // almost on 0, where rounding decides, so the next check waits for the eleventh.
    Frames(9);
    EXPECT_FALSE(cw->isExploded);
    Frames(2);
    EXPECT_TRUE(cw->isExploded);
    EXPECT_TRUE(cw->_thisWagon->isExploded);
    // Seven seconds are 315 frames. The burst came in frame 10 or 11, so at most 311 have passed
    // here and at least 320 after the next ten.
    Frames(7 * 45 - 5);
    EXPECT_TRUE(Alive(ref));
    Frames(10);
    EXPECT_FALSE(Alive(ref));
}

TEST_F(SpecialsTest, CoinWagonLeavesPastTheStageEnd) {
    // No wagon is assigned, so this also covers a CoinWagonControl whose _thisWagon is empty.
    engine::Template t("CoinWagon", [](engine::SceneObject& root) { root.Add<CoinWagonControl>(); });
    player->node().SetPosition(engine::Vec3(0, 0, -100));  // never reached
    stage->stageStarts->SetLocalPosition(engine::Vec3(0, 0, -8));
    StageControl::PLAYER_SPEED = 45;
    engine::Ref<engine::SceneObject> ref = scene.Spawn(t);
    Frames(1);
    EXPECT_TRUE(Alive(ref));
    Frames(1);  // -10 <= stageEnds
    EXPECT_FALSE(Alive(ref));
}

TEST_F(SpecialsTest, JuggernautHoldsDistanceAtEqualSpeedsAndClosesWhenTheCartStops) {
    DataControl::JUGGERNAUT_SPEED = 6;
    StageControl::PLAYER_SPEED = 6;
    engine::SceneObject* o = scene.Spawn(JuggernautTemplate());
    auto* j = o->Get<JuggernautScript>();
    EXPECT_EQ(JuggernautScript::_jugg.get(), j);
    EXPECT_EQ(o->node().parent(), &stage->node());
    EXPECT_FLOAT_EQ(o->node().position().z, 2);  // stageEnds -10 + 12
    Frames(45);
    EXPECT_FLOAT_EQ(o->node().position().z, 2);
    StageControl::PLAYER_SPEED = 0;
    StageControl::GAME_SPEED = 0.5f;
    // Puts the cart far ahead, so the juggernaut does not reach it while closing. At half game
    // speed it gains 6 * 0.5 = 3 units in one second.
    player->node().SetPosition(engine::Vec3(0, 0, 100));
    Frames(45);
    EXPECT_NEAR(o->node().position().z, 2 + 3, 1e-3f);
}

TEST_F(SpecialsTest, JuggernautExplodesOnceBreakingWithinSeven) {
    player->node().SetPosition(engine::Vec3(0, 0, 3));
    DataControl::JUGGERNAUT_SPEED = 45 + 5;  // closes one unit a frame with the cart at 5
    engine::SceneObject* o = scene.Spawn(JuggernautTemplate());
    auto* j = o->Get<JuggernautScript>();
    // The blast is at z 2, so this wagon is 6 units away and the next one 7.5, on either side of
    // the reach of 7.
    WagonControl* near = SpawnModel(plain, {0, 0, 8});
    WagonControl* far = SpawnModel(plain, {0, 0, 9.5f});
    j->Explode();  // touched by the cart at z 2
    EXPECT_TRUE(j->exploded);
    EXPECT_TRUE(near->isExploded);
    EXPECT_FALSE(far->isExploded);
    EXPECT_TRUE(j->_body->isExploded);  // its own body is within reach
    // Spawned after the first blast and right where the juggernaut arrives, so a second blast
    // would be sure to break it.
    WagonControl* late = SpawnModel(plain, {0, 0, 3});
    Frames(1);  // reaches the cart: no second blast
    EXPECT_GE(o->node().position().z, 3.0f);
    EXPECT_FALSE(late->isExploded);
}

TEST_F(SpecialsTest, JuggernautIsRemovedNearTheStageEndOrWithoutItsBody) {
    DataControl::JUGGERNAUT_SPEED = 0;
    StageControl::PLAYER_SPEED = 45 * 5.5f;  // falls back 5.5 a frame: 2 -> -3.5 -> -9
    engine::Ref<engine::SceneObject> ref = scene.Spawn(JuggernautTemplate());
    Frames(1);
    EXPECT_TRUE(Alive(ref));
    Frames(1);  // -9 <= -10 + 1
    EXPECT_FALSE(Alive(ref));
    // The static reference empties by itself when the juggernaut is destroyed.
    EXPECT_FALSE(JuggernautScript::_jugg);

    // A BOMB body is destroyed by the blast: the juggernaut goes on its next frame.
    StageControl::PLAYER_SPEED = DataControl::JUGGERNAUT_SPEED = 6;
    engine::SceneObject* o = scene.Spawn(JuggernautTemplate(WagonType::BOMB));
    engine::Ref<engine::SceneObject> bombJugg = o;
    o->Get<JuggernautScript>()->Explode();
    Frames(1);
    EXPECT_TRUE(Alive(bombJugg));
    Frames(1);
    EXPECT_FALSE(Alive(bombJugg));
}

TEST_F(SpecialsTest, RemoveDestroysOnlyTheLatestJuggernaut) {
    // Equal speeds keep both at z 2, so neither can vanish by falling back to the stage end.
    StageControl::PLAYER_SPEED = DataControl::JUGGERNAUT_SPEED = 6;
    engine::Ref<engine::SceneObject> first = scene.Spawn(JuggernautTemplate());
    // The second spawn takes over the static _jugg, and from then on the first can no longer be
    // reached through it.
    engine::Ref<engine::SceneObject> second = scene.Spawn(JuggernautTemplate());
    ASSERT_TRUE(JuggernautScript::_jugg);
    JuggernautScript::_jugg->Remove();
    Frames(1);
    EXPECT_TRUE(Alive(first));
    EXPECT_FALSE(Alive(second));
    EXPECT_FALSE(JuggernautScript::_jugg);  // empty, so a second flush does nothing
}

}  // namespace
}  // namespace railtest
