// Wagon models: registry, single and radius explosions, the break-up of pieces (bodies, wheels, bombs,
// coins, throws), chained cluster bombs and the two material effects.
#include "rails/debris/WreckageControl.h"
#include "rails/specials/BombControl.h"
#include "rails/specials/CoinControl.h"
#include "tests/rails/rails_fixture.h"

namespace railtest {
namespace {

// Spawns wagon models on the fixture's stage, breaks them directly or through a radius blast, and
// reads the result from the pieces and from the stage, camera and effect counters. Breaking moves
// the surviving pieces from the model to the stage's wreckage parent, so tests that inspect
// particular pieces save their node pointers before the break. Speed, breakage logging and the
// shade material are static settings, put in place before the call that uses them. Effects that
// take time are checked by running a counted number of frames.
class WagonTest : public RailsTest {
protected:
    // The counts of three children or three wreckage pieces in the tests below rest on this
    // model's piece list.
    engine::Template plain = WagonModel("Plain", WagonType::NORMAL, PlainPieces());
};

TEST_F(WagonTest, RegistryFollowsLifetime) {
    // The registry is static and may already hold entries, so sizes and indexes are taken relative
    // to this count.
    const std::size_t before = WagonControl::wcl.size();
    WagonControl* a = SpawnModel(plain, {0, 0, 0});
    WagonControl* b = SpawnModel(plain, {1, 0, 0});
    ASSERT_EQ(WagonControl::wcl.size(), before + 2);
    EXPECT_EQ(WagonControl::wcl[before], a);
    EXPECT_EQ(WagonControl::wcl[before + 1], b);
    // Destruction is deferred: the entry stays until the frame has run. Then b moves down from
    // before + 1 to before, so the list closes the gap and keeps its order.
    engine::Destroy(&a->sceneObject());
    EXPECT_EQ(WagonControl::wcl.size(), before + 2);  // until the end of the frame
    Frames(1);
    ASSERT_EQ(WagonControl::wcl.size(), before + 1);
    EXPECT_EQ(WagonControl::wcl[before], b);
}

TEST_F(WagonTest, ExplodeThisBreaksOnceIntoFreeDebris) {
    WagonControl* w = SpawnModel(plain, {0, 0, 10});
    w->ExplodeThis(engine::Vec3(0, 0, 9), 5);
    EXPECT_TRUE(w->isExploded);
    EXPECT_EQ(w->node().childCount(), 0u);
    ASSERT_EQ(stage->wreckageParent->childCount(), 3u);
    // Each piece must leave the break with a moving body and a WreckageControl that points at that
    // same body. The ASSERT stops the test before a missing component is dereferenced.
    for (engine::Node* p : stage->wreckageParent->children()) {
        auto* rb = p->object().Get<engine::Rigidbody>();
        auto* wr = p->object().Get<WreckageControl>();
        ASSERT_TRUE(rb && wr);
        EXPECT_EQ(wr->rbody, rb);
        EXPECT_TRUE(rb->useGravity);
        EXPECT_FALSE(rb->isKinematic);
        EXPECT_EQ(rb->interpolation, engine::RigidbodyInterpolation::Interpolate);
        EXPECT_EQ(rb->constraints, engine::kConstraintNone);
        EXPECT_FLOAT_EQ(rb->mass, 1);
        EXPECT_GT(p->position().z, 9.0f);  // kept their world placement
    }
    w->ExplodeThis(engine::Vec3(0, 0, 0), 5);  // nothing left to do, nothing done
    EXPECT_EQ(stage->wreckageParent->childCount(), 3u);
    Frames(1);
    EXPECT_FALSE(w->sceneObject().isDestroyed());  // a non-bomb model stays as an empty node
}

TEST_F(WagonTest, RadiusBlastIsStrictlyLessThanTheRadiusAndSkipsPlayerAndExploded) {
    // Distances from the blast at the origin are 2.999, 3 and 3 against a radius of 3. Only the
    // first is strictly less, so a comparison with <= would break the other two as well.
    WagonControl* inside = SpawnModel(plain, {2.999f, 0, 0});
    WagonControl* exact = SpawnModel(plain, {3, 0, 0});
    WagonControl* diag = SpawnModel(plain, {0, 0, -3});
    // At distance 1 this model is well within reach, so only its flag can spare it.
    WagonControl* playerBody = SpawnModel(plain, {0, 1, 0});
    playerBody->isPlayerBody = true;
    // Also at distance 1. The flag is set by hand without a real break, so the three children are
    // still there to show that the blast passed it over.
    WagonControl* already = SpawnModel(plain, {0, 0, 1});
    already->isExploded = true;  // broken earlier: its pieces stay on it here

    WagonControl::CheckRadiusAndExplode(engine::Vec3(0, 0, 0), 3);
    EXPECT_TRUE(inside->isExploded);
    EXPECT_EQ(inside->node().childCount(), 0u);
    EXPECT_FALSE(exact->isExploded);
    EXPECT_FALSE(diag->isExploded);
    EXPECT_FALSE(playerBody->isExploded);
    EXPECT_EQ(playerBody->node().childCount(), 3u);
    EXPECT_EQ(already->node().childCount(), 3u);
}

TEST_F(WagonTest, DistanceIsMeasuredToTheRootNotThePieces) {
    engine::Template longOne = WagonModel("Long", WagonType::NORMAL, {{"far", {0, 0, 10}}});
    WagonControl* w = SpawnModel(longOne, {0, 0, 20});  // root 20 away, piece at 30
    // The blast is 1 away from the piece at 30 but 9 away from the root at 20, so the model holds.
    // The next one, at 21, is 1 away from the root and breaks it.
    WagonControl::CheckRadiusAndExplode(engine::Vec3(0, 0, 29), 3);
    EXPECT_FALSE(w->isExploded);
    WagonControl::CheckRadiusAndExplode(engine::Vec3(0, 0, 21), 3);
    EXPECT_TRUE(w->isExploded);
}

TEST_F(WagonTest, BombModelRemovesBombPiecesSetsOffLargeExplosionAndGoes) {
    struct Case {
        std::vector<PieceDef> pieces;
        std::size_t survivors;
    };
    // The first model has no pieces, yet must still set off its explosion and go. The second loses
    // "bomb" and leaves "body" and "wheel", hence two survivors.
    const Case cases[] = {{{}, 0}, {{{"body", {0, 0.5f, 0}}, {"bomb", {0, 1, 0}}, {"wheel", {}}}, 2}};
    for (const Case& c : cases) {
        // Wreckage and explosion counts carry over from one case to the next, so each case
        // compares against its own starting values.
        const std::size_t before = stage->wreckageParent->childCount();
        const int fxBefore = largeFx.spawned;
        WagonControl* w = SpawnModel(WagonModel("Bomb", WagonType::BOMB, c.pieces), {0, 0, 4});
        // The reference is taken before the break because the model marks itself destroyed inside
        // ExplodeThis. It can still be asked about the object once the frame has removed it.
        engine::Ref<engine::SceneObject> obj = &w->sceneObject();
        w->ExplodeThis(engine::Vec3(0, 0, 3), 5);
        EXPECT_EQ(largeFx.spawned, fxBefore + 1);
        EXPECT_TRUE(obj->isDestroyed());
        Frames(1);
        EXPECT_FALSE(Alive(obj));
        EXPECT_EQ(stage->wreckageParent->childCount(), before + c.survivors);
        for (engine::Node* p : stage->wreckageParent->children())
            EXPECT_EQ(p->object().name().find("bomb"), std::string::npos);
    }
}

TEST_F(WagonTest, WheelSpinSignFollowsLocalYExactlyZero) {
    struct Case {
        float eulerY;
        float sign;
    };
    // Only a local Y angle of exactly 0 spins forward. At speed 7 that gives +7 about x, while
    // 180, 90 and even 0.5 give -7, so neither a tolerance nor a facing test would pass.
    const Case cases[] = {{0, 1}, {180, -1}, {90, -1}, {0.5f, -1}};
    StageControl::PLAYER_SPEED = 7;
    for (const Case& c : cases) {
        WagonControl* w =
            SpawnModel(WagonModel("W", WagonType::NORMAL, {{"wheel", {}, c.eulerY}}), {0, 0, 0});
        // The pointer is fetched first, since after the break the piece is no longer a child of
        // the model.
        engine::Node* piece = w->node().child(0);
        w->ExplodeThis(engine::Vec3(0, 0, -1), 0);
        auto* rb = piece->object().Get<engine::Rigidbody>();
        EXPECT_EQ(rb->angularVelocity, engine::Vec3(c.sign * 7, 0, 0)) << "y " << c.eulerY;
    }
    // Pieces without "wheel" in their name do not spin.
    WagonControl* w = SpawnModel(WagonModel("W", WagonType::NORMAL, {{"axle", {}, 0}}), {0, 0, 0});
    engine::Node* piece = w->node().child(0);
    w->ExplodeThis(engine::Vec3(0, 0, -1), 0);
    EXPECT_EQ(piece->object().Get<engine::Rigidbody>()->angularVelocity, engine::Vec3(0, 0, 0));
}

TEST_F(WagonTest, InvincibleCartGivesEveryNonCoinPieceAForwardOrBackwardVelocity) {
    StageControl::PLAYER_SPEED = 10;
    player->isInvincible = true;
    bool sawForward = false, sawBackward = false;
    // The sign of the velocity is not fixed for a given piece, so twenty wagons of three pieces
    // supply sixty samples in which both directions must turn up.
    for (int i = 0; i < 20; ++i) {
        WagonControl* w = SpawnModel(plain, {0, 0, 0});
        const auto& kids = w->node().children();
        // A copy is needed: kids refers to the live child list, which the break empties.
        std::vector<engine::Node*> pieces(kids.begin(), kids.end());
        w->ExplodeThis(engine::Vec3(0, 0, 0), 0);
        for (engine::Node* p : pieces) {
            const engine::Vec3 v = p->object().Get<engine::Rigidbody>()->velocity;
            EXPECT_EQ(v.x, 0);
            EXPECT_EQ(v.y, 0);
            // The bound is three times the player speed of 10.
            EXPECT_LE(std::abs(v.z), 30.0f);
            (v.z > 0 ? sawForward : sawBackward) = true;
        }
    }
    EXPECT_TRUE(sawForward && sawBackward);

    // The same break without invincibility leaves the piece at rest, which ties the velocities
    // above to the flag and not to the break itself.
    player->isInvincible = false;
    WagonControl* w = SpawnModel(plain, {0, 0, 0});
    engine::Node* p = w->node().child(0);
    w->ExplodeThis(engine::Vec3(0, 0, 0), 0);
    EXPECT_EQ(p->object().Get<engine::Rigidbody>()->velocity, engine::Vec3(0, 0, 0));
}

TEST_F(WagonTest, PlayerBodyPiecesRunForward) {
    StageControl::PLAYER_SPEED = 10;
    WagonControl* w = SpawnModel(plain, {0, 0, 0});
    // The flag has to be set before the break, which is when the pieces get their velocity.
    w->isPlayerBody = true;
    const auto& kids = w->node().children();
    std::vector<engine::Node*> pieces(kids.begin(), kids.end());
    w->ExplodeThis(engine::Vec3(0, 0, 0), 300);
    for (engine::Node* p : pieces) {
        // No frame has run since the break, so this is the velocity the break assigned, before any
        // physics step. At speed 10 the accepted range is 0.3 to 1 times the player speed.
        const engine::Vec3 v = p->object().Get<engine::Rigidbody>()->velocity;
        EXPECT_GE(v.z, 3.0f);
        EXPECT_LE(v.z, 10.0f);
        EXPECT_EQ(v.x, 0);
    }
}

TEST_F(WagonTest, CoinModelTurnsOnlyCoinPiecesIntoCoins) {
    WagonControl* w = SpawnModel(WagonModel("CoinWagon", WagonType::COIN,
                                            {{"body", {}}, {"coin_1", {0, 1, 0}}, {"coin_2", {0, 1, 1}}}),
                                 {0, 0, 0});
    const auto& kids = w->node().children();
    std::vector<engine::Node*> pieces(kids.begin(), kids.end());
    w->ExplodeThis(engine::Vec3(100, 100, 100), 5);
    int coins = 0;
    for (engine::Node* p : pieces) {
        const bool isCoin = p->object().name().find("coin") != std::string::npos;
        // Checked both ways: each coin piece must have the component, and "body" must not get one
        // just because it came from a coin wagon.
        EXPECT_EQ(p->object().Get<CoinControl>() != nullptr, isCoin);
        if (isCoin) {
            ++coins;
            EXPECT_FLOAT_EQ(p->object().Get<engine::Rigidbody>()->mass, 1);
        }
    }
    EXPECT_EQ(coins, 2);
}

TEST_F(WagonTest, ClusterBombPiecesBecomeLightBomblets) {
    WagonControl* w = SpawnModel(WagonModel("Cluster", WagonType::CLUSTER_BOMB, ClusterPieces()), {0, 0, 0});
    const auto& kids = w->node().children();
    std::vector<engine::Node*> pieces(kids.begin(), kids.end());
    w->ExplodeThis(engine::Vec3(0, 0, 0), 5);
    for (engine::Node* p : pieces) {
        const bool isBomb = p->object().name().find("bomb") != std::string::npos;
        auto* bomb = p->object().Get<BombControl>();
        EXPECT_EQ(bomb != nullptr, isBomb);
        if (bomb) {
            EXPECT_FLOAT_EQ(p->object().Get<engine::Rigidbody>()->mass, 0.3f);
            // The fuse is only checked against a range. The chain test further down relies on the
            // upper bound when it chooses how many frames to wait.
            EXPECT_GE(bomb->timer, 0.0f);
            EXPECT_LE(bomb->timer, 1.0f);
        }
    }
}

TEST_F(WagonTest, LogBreakageHandsPiecesToTheCamera) {
    WagonControl* w = SpawnModel(plain, {0, 0, 0});
    // With logging off, a break must leave the camera's list empty. This also makes sure the three
    // entries counted later all come from the second wagon.
    w->ExplodeThis(engine::Vec3(0, 0, 0), 0);
    EXPECT_TRUE(camera->camCloudList.empty());
    WagonControl::logBreakage = true;
    WagonControl* w2 = SpawnModel(plain, {0, 0, 0});
    const auto& kids = w2->node().children();
    std::vector<engine::Node*> pieces(kids.begin(), kids.end());
    w2->ExplodeThis(engine::Vec3(0, 0, 0), 0);
    ASSERT_EQ(camera->camCloudList.size(), 3u);
    EXPECT_EQ(camera->camCloudList[0].get(), &pieces[2]->object());  // last child first
}

TEST_F(WagonTest, ChainedClusterBombsBreakASecondClusterWagon) {
    engine::SceneObject* ground = scene.CreateObject("Plane");
    // The box is 1 high and centred at -0.7, so its top lies at -0.2, just below the wagons, and
    // stops the bomblets from falling away.
    ground->node().SetPosition(engine::Vec3(0, -0.7f, 0));
    ground->Add<engine::BoxCollider>()->size = engine::Vec3(100, 1, 100);
    stage->state = GameState::GAME;

    engine::Template cluster = WagonModel("Cluster", WagonType::CLUSTER_BOMB, ClusterPieces());
    WagonControl* first = SpawnModel(cluster, {0, 0, 0});
    WagonControl* second = SpawnModel(cluster, {1.5f, 0, 0});
    WagonControl* third = SpawnModel(cluster, {3.0f, 0, 0});
    WagonControl* outOfReach = SpawnModel(plain, {30, 0, 0});
    first->ExplodeThis(first->node().position(), 5);
    // Breaking the first wagon does not touch its neighbour at once. The second can only go later,
    // when bomblets burst during the frames below.
    EXPECT_FALSE(second->isExploded);
    Frames(60);  // every fuse is at most one second
    EXPECT_TRUE(second->isExploded);
    EXPECT_TRUE(third->isExploded);  // only reachable from the second wagon's bomblets
    EXPECT_FALSE(outOfReach->isExploded);
    EXPECT_GT(smallFx.spawned, 3);
}

TEST_F(WagonTest, DelayAddForceWaitsForTheEndOfTheFrame) {
    engine::SceneObject* piece = scene.CreateObject("piece");
    piece->node().SetLocalPosition(engine::Vec3(20, 0, 0));     // clear of the model
    // The force is given in the piece's own axes. Turned by 90 degrees, a force of 2 along z must
    // show up as a velocity of 2 along world x and nothing along z.
    piece->node().SetLocalEulerAngles(engine::Vec3(0, 90, 0));  // own +z is world +x
    piece->Add<engine::BoxCollider>();
    auto* rb = piece->Add<engine::Rigidbody>();
    // Without gravity the delayed force is the only thing that changes the velocity.
    rb->useGravity = false;
    WagonControl* w = SpawnModel(plain, {0, 0, 0});
    w->StartRoutine(w->DelayAddForce(piece, engine::Vec3(0, 0, 2)));
    scene.Frame(kDt);  // queued at the end of this frame, after its physics step
    EXPECT_NEAR(glm::length(rb->velocity), 0, 1e-5f);
    scene.Frame(kDt);
    EXPECT_NEAR(rb->velocity.x, 2, 1e-3f);
    EXPECT_NEAR(rb->velocity.z, 0, 1e-3f);

    // A target removed before the end of the frame is left alone.
    engine::SceneObject* gone = scene.CreateObject("gone");
    gone->Add<engine::Rigidbody>();
    // The routine is already waiting when its target is destroyed. Nothing is asserted; the test
    // passes if both frames run through.
    w->StartRoutine(w->DelayAddForce(gone, engine::Vec3(0, 0, 2)));
    engine::Destroy(gone);
    Frames(2);
}

TEST_F(WagonTest, InvincibleOverlayLaysTwoMaterialsAndFadesOverTwoSeconds) {
    WagonControl* w = SpawnModel(plain, {0, 0, 0});
    auto mat = stage->timedInvinceMat;
    // The pieces share one overlay material, so a single fade on it changes them all. It goes in
    // the second slot, leaving each piece's own material first.
    w->AnimInvincibleShader();
    for (engine::Node* c : w->node().children()) {
        auto* mr = c->object().Get<engine::MeshRenderer>();
        ASSERT_EQ(mr->materials.size(), 2u);
        EXPECT_EQ(mr->materials[1], mat);
        EXPECT_NE(mr->materials[0], mat);
    }
    // First pass runs at once with the frame time of the frame before (none yet): alpha 1.5.
    EXPECT_FLOAT_EQ(mat->color.a, 1.5f);
    // 45 frames are one second, half of the fade.
    Frames(45);
    EXPECT_GT(mat->color.a, 0.5f);
    EXPECT_LT(mat->color.a, 1.1f);
    EXPECT_GT(mat->mainTextureOffset.y, 0.0f);
    // 95 frames in all are about 2.1 seconds, past the end, where alpha must rest at exactly 0.
    Frames(50);
    EXPECT_FLOAT_EQ(mat->color.a, 0);
    // Laid again: still exactly two materials.
    w->AnimInvincibleShader();
    EXPECT_EQ(w->node().child(0)->object().Get<engine::MeshRenderer>()->materials.size(), 2u);
}

TEST_F(WagonTest, OverlappingOverlaysEachRunTheirOwnTwoSeconds) {
    WagonControl* w = SpawnModel(plain, {0, 0, 0});
    auto mat = stage->timedInvinceMat;
    w->AnimInvincibleShader();
    Frames(45);
    w->AnimInvincibleShader();
    // 93 frames are about 2.07 seconds for the first overlay but only 1.07 for the second. Both
    // write the same material, so if the first switched it off for good on ending, alpha would be
    // 0 here.
    Frames(48);  // the first has ended; the second still writes
    EXPECT_GT(mat->color.a, 0.5f);
    // The second overlay has now run 98 frames, about 2.2 seconds, and is over too.
    Frames(50);
    EXPECT_FLOAT_EQ(mat->color.a, 0);
}

TEST_F(WagonTest, GrayShadeAndReveal) {
    auto shade = engine::Material::Create("shade", engine::Color::White(), engine::Blending::Alpha);
    WagonControl::shadeMaterial = shade;
    WagonControl* w = SpawnModel(plain, {0, 0, 0});
    w->SetGrayShade();
    // The tint is written to the shared static material, not to a copy for each piece.
    EXPECT_EQ(shade->color, engine::Color(0, 0, 0, 0.75f));
    for (engine::Node* c : w->node().children()) {
        auto* mr = c->object().Get<engine::MeshRenderer>();
        ASSERT_EQ(mr->materials.size(), 2u);
        EXPECT_EQ(mr->materials[1], shade);
    }
    // The reveal goes in two stages: black turns white in about 0.2 seconds, then alpha drops to 0
    // while the colour stays white. After 22 frames, about 0.49 seconds, both are done.
    w->RevealShade();
    Frames(10);  // 0.22 s: at or just past white
    EXPECT_NEAR(shade->color.r, 1.0f, 0.05f);
    Frames(12);
    EXPECT_FLOAT_EQ(shade->color.a, 0);
    EXPECT_FLOAT_EQ(shade->color.r, 1);
    // The static pointer would otherwise outlive this test and hand its material to later ones.
    WagonControl::shadeMaterial.reset();
}

}  // namespace
}  // namespace railtest
