// Crossing rail: the kind decision, the record marker, pattern lookup at its band edges, the shift and
// slot layout, the wrap-around at the ends, arming once and the slot's state guards.
#include "tests/rails/rails_fixture.h"

namespace railtest {
namespace {

// Init draws at random, so most tests here either pin the appear rate and pattern table or repeat
// the draw and check ranges.
class RailTest : public RailsTest {
protected:
    // Init decides the rail's kind and fills its slots before any frame runs. An empty rail may
    // already be marked destroyed on return, but it can still be inspected until the next frame.
    RailControl* SendRail(float timedelta, bool onlySafe, RailParts parts = {}) {
        engine::SceneObject* o = scene.Spawn(RailTemplate(parts));
        auto* rc = o->Get<RailControl>();
        rc->Init(timedelta, onlySafe);
        return rc;
    }
    // Done with a rail: one frame first, so its own removals this frame are not mixed with ours.
    void Discard(RailControl* rc) {
        // The rail may remove itself during the frame, so it is reached again only through the
        // Ref, which is then null.
        engine::Ref<engine::SceneObject> r = &rc->sceneObject();
        scene.Frame(kDt);
        if (engine::SceneObject* o = r.get()) engine::Destroy(o);
    }
    // Every band selects the pattern given.
    static std::vector<float> OnlyPattern(int k) {
        // Rows 0 to k hold 100 and the rest 0, so any draw above 0 lies between row k and row k +
        // 1 and selects k. This works for k up to 11, as pattern 12 is never chosen.
        std::vector<float> t(13, 0.0f);
        for (int i = 0; i <= k; ++i) t[i] = 100;
        return t;
    }
};

TEST_F(RailTest, PlacedUnderRailParentAtStageStartThenShiftedBeforeFirstFrame) {
    // Init places the rail at the stage start, z = 30, and keeps -0.75 as a pending offset. Start
    // applies it in the first frame, giving 29.25.
    stage->stageStarts->SetLocalPosition(engine::Vec3(0, 0, 30));
    RailControl* rc = SendRail(0.75f, true, {0, false, true});
    EXPECT_EQ(rc->node().parent(), stage->railParent);
    EXPECT_FLOAT_EQ(rc->node().localPosition().z, 30);
    EXPECT_FLOAT_EQ(rc->startposition.z, -0.75f);
    scene.Frame(kDt);  // Start adds the offset; the world is not scrolling
    if (rc->sceneObject().isDestroyed()) GTEST_SKIP() << "removed by the 1-in-2 draw";
    EXPECT_FLOAT_EQ(rc->node().localPosition().z, 29.25f);
}

TEST_F(RailTest, OnlySafeAndAppearRatesDecideTheKind) {
    struct Case {
        bool onlySafe;
        float appearRate;
        bool expectWagons;
    };
    // onlySafe wins even over an appear rate of 100. Without it, rate 0 gives an empty crossing
    // and rate 100 gives wagons, three of them because pattern 2 is pinned.
    const Case cases[] = {{true, 100, false}, {false, 0, false}, {false, 100, true}};
    stage->CURRENT_WAGON_PATTERN_RATE = OnlyPattern(2);
    for (const Case& c : cases) {
        stage->CURRENT_RAIL_APPEAR_RATE = c.appearRate;
        for (int i = 0; i < 40; ++i) {
            RailControl* rc = SendRail(0, c.onlySafe);
            SCOPED_TRACE(testing::Message() << "onlySafe " << c.onlySafe << " rate " << c.appearRate);
            EXPECT_EQ(rc->emcPool.empty(), !c.expectWagons);
            if (c.expectWagons) {
                EXPECT_EQ(rc->emcPool.size(), 3u);
                EXPECT_EQ(rc->thisRailWagons, 3);
                EXPECT_TRUE(rc->stones.empty() || !Alive(rc->stones[0]) || rc->stones[0]->isDestroyed());
            } else if (!rc->sceneObject().isDestroyed()) {
                // An empty crossing that survives its removal draw still loses its rail pieces.
                // One that is itself removed needs no look at its parts.
                for (const auto& t : rc->rails) EXPECT_TRUE(t->isDestroyed());
            }
            Discard(rc);
        }
        Frames(1);
    }
}

TEST_F(RailTest, EmptyCrossingWithMarkerIsKeptWithoutMarkerRemovedAboutHalfTheTime) {
    stage->currentRailPassed = 7;  // + floor(local z 40) = 47
    // The distance 47 has to equal one of the last ten records for the marker to show. A marked
    // rail is exempt from the removal draw, so all 200 must survive.
    DataControl::RECORD_DISTANCE_LAST_10[3] = 47;
    int removed = 0;
    for (int i = 0; i < 200; ++i) {
        RailControl* rc = SendRail(0, true);
        EXPECT_EQ(rc->thisRailDistance, 47);
        EXPECT_TRUE(rc->recordPanel->sceneObject().activeSelf());
        EXPECT_FALSE(rc->sceneObject().isDestroyed());
        Discard(rc);
    }
    // With the record cleared, nothing matches 47 and the one-in-two draw applies. About 100 of
    // 200 should go, and the bounds of 70 and 130 lie some four standard deviations away, so a
    // chance failure is very rare.
    DataControl::RECORD_DISTANCE_LAST_10[3] = 0;
    for (int i = 0; i < 200; ++i) {
        RailControl* rc = SendRail(0, true);
        EXPECT_FALSE(rc->recordPanel->sceneObject().activeSelf());
        if (rc->sceneObject().isDestroyed()) ++removed;
        Discard(rc);
    }
    EXPECT_GT(removed, 70);
    EXPECT_LT(removed, 130);
}

TEST_F(RailTest, DistanceZeroOrBelowNeverShowsTheMarker) {
    stage->stageStarts->SetLocalPosition(engine::Vec3(0, 0, -3.5f));  // floor(-3.5) = -4
    stage->currentRailPassed = 4;
    // The distance is 4 - 4 = 0 and the records are all 0, so a plain comparison would match. The
    // marker also requires a distance above zero.
    DataControl::RECORD_DISTANCE_LAST_10 = std::vector<int>(10, 0);
    RailControl* rc = SendRail(0, true);
    EXPECT_EQ(rc->thisRailDistance, 0);
    EXPECT_FALSE(rc->recordPanel->sceneObject().activeSelf());
}

TEST_F(RailTest, EmptyCrossingKeepsStonesAndColumnOnlyOnRareDraws) {
    stage->currentRailPassed = 2;  // marked rails are never removed whole
    // The distance is 2 + 40 = 42, which matches this record. The rail therefore stays and its
    // stones and column can be counted in all 400 passes.
    DataControl::RECORD_DISTANCE_LAST_10[0] = 42;
    int keptStones = 0, columns = 0, stones = 0;
    for (int i = 0; i < 400; ++i) {
        RailControl* rc = SendRail(0, true);
        for (const auto& s : rc->stones) {
            ++stones;
            if (!s->isDestroyed()) {
                ++keptStones;
                EXPECT_TRUE(s->activeSelf());
                const float x = s->node().localPosition().x;
                EXPECT_TRUE(x == 0.0f || x == -1.0f);
            }
        }
        if (!rc->column->isDestroyed()) {
            ++columns;
            EXPECT_TRUE(rc->column->activeSelf());
        }
        Discard(rc);
    }
    // The limit is twice the expected share, which leaves room for chance while still catching a
    // rate that is far too high.
    EXPECT_LT(keptStones, stones / 10);  // 5 %
    EXPECT_GT(columns, 10);              // 10 %
    EXPECT_LT(columns, 80);
}

TEST_F(RailTest, PatternLookupAtBandEdges) {
    // Row H of the default cumulative table.
    const std::vector<float> H = {100, 97, 69, 55, 55, 55, 45, 35, 25, 15, 11, 7, 3};
    struct Case {
        float r;
        int k;
    };
    // Pattern k is chosen when r is at most row k and above row k + 1. So 97 belongs to 1 while
    // 97.5 belongs to 0. Rows 3 to 5 are all 55, so a draw of 55 passes the two empty bands and
    // lands on 5. From 3 down, the draw would belong to pattern 12 and falls back to 0.
    const Case cases[] = {
        {100, 0}, {97.5f, 0}, {97, 1}, {69.01f, 1}, {69, 2}, {55.5f, 2}, {55, 5}, {45, 6},
        {15, 9},  {11, 10},   {7, 11}, {3.01f, 11}, {3, 0},  {0.5f, 0},  {0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RailControl::ChoosePattern(H, c.r), c.k) << "r = " << c.r;
    // Pattern 12 is never chosen even when it holds every share.
    std::vector<float> all12(13, 100.0f);
    for (float r : {0.0f, 50.0f, 100.0f}) EXPECT_EQ(RailControl::ChoosePattern(all12, r), 0);
    // A short table (edited at run time) never reads past its end.
    EXPECT_EQ(RailControl::ChoosePattern({100, 50}, 70), 0);
    // An empty table has no band to match and also yields pattern 0.
    EXPECT_EQ(RailControl::ChoosePattern({}, 70), 0);
}

TEST_F(RailTest, PresetsAreExactlyAsTabled) {
    const auto& p = RailControl::positionsPresets;
    ASSERT_EQ(p.size(), 13u);
    EXPECT_EQ(p[4], (std::vector<float>{-15.5f, -14, 12.5f, -11, -9.5f}));
    EXPECT_EQ(p[12], (std::vector<float>{-15.5f, -14, 8, -6.5f}));
    // The number of offsets in a preset is the number of wagons on the rail, so these counts
    // change together with the pool sizes expected in the other tests.
    const std::size_t counts[] = {1, 2, 3, 4, 5, 2, 2, 2, 2, 3, 3, 3, 4};
    for (std::size_t k = 0; k < 13; ++k) EXPECT_EQ(p[k].size(), counts[k]) << k;
}

TEST_F(RailTest, SlotsLaidAtShiftPlusOffsetsUnderTheSlotParent) {
    stage->CURRENT_RAIL_APPEAR_RATE = 100;
    stage->CURRENT_WAGON_PATTERN_RATE = OnlyPattern(4);
    for (int i = 0; i < 30; ++i) {
        RailControl* rc = SendRail(0, false);
        ASSERT_EQ(rc->emcPool.size(), 5u);
        // The first offset of pattern 4 is -15.5, so adding 15.5 to the first slot's x recovers
        // the random shift. The other slots must then lie at that same shift plus their own
        // offsets.
        const float s = rc->emcPool[0]->node().localPosition().x + 15.5f;
        EXPECT_GE(s, 0.0f);
        EXPECT_LE(s, 10.0f);
        for (std::size_t j = 0; j < 5; ++j) {
            EnemyControl* e = rc->emcPool[j];
            EXPECT_EQ(e->node().parent(), rc->railEnemySlot);
            EXPECT_TRUE(e->isActivated);
            EXPECT_NEAR(e->node().localPosition().x, s + RailControl::positionsPresets[4][j], 1e-4f);
            EXPECT_TRUE(e->thisWagonModel);
        }
        EXPECT_GE(rc->thisRailConveySpeed, 4.0f);
        EXPECT_LE(rc->thisRailConveySpeed, 6.0f);
        EXPECT_TRUE(rc->thisRailConveyDirection == 1.0f || rc->thisRailConveyDirection == -1.0f);
        Discard(rc);
    }
}

// A wagon past an end marker is set on the marker at the other end, by position alone: 22.5 goes
// to -17 even when the rail conveys the other way. A wagon between the markers, such as -5.5,
// stays put.
TEST_F(RailTest, WagonsBeyondAnEndWrapToTheOppositeMarkerWhateverTheDirection) {
    stage->CURRENT_RAIL_APPEAR_RATE = 100;
    stage->CURRENT_WAGON_PATTERN_RATE = OnlyPattern(1);
    // With s = 10 the far wagon of pattern 4 lies at 22.5, pattern 0's at -5.5; both sides are exercised
    // by placing the slots directly.
    struct Case {
        float x;
        float direction;
        float expectX;
    };
    const Case cases[] = {{22.5f, 1, -17}, {22.5f, -1, -17}, {-18, 1, 17}, {-18, -1, 17}, {-5.5f, 1, -5.5f}};
    for (const Case& c : cases) {
        RailControl* rc = SendRail(0, false);
        // Direction and speed are overwritten after Init, since Init has just drawn them.
        // UpdateWagons is then called directly, so nothing else moves the slot.
        rc->thisRailConveyDirection = c.direction;
        rc->thisRailConveySpeed = 0;  // no step: only the wrap acts
        EnemyControl* e = rc->emcPool[0];
        e->node().SetLocalPosition(engine::Vec3(c.x, 0, 0));
        rc->UpdateWagons();
        EXPECT_FLOAT_EQ(e->node().localPosition().x, c.expectX) << c.x << " dir " << c.direction;
        Discard(rc);
    }
}

// From 16.5 a step of 1 reaches 17.5, and the wagon lands exactly on -17, not on -16.5. The next
// step leaves from there and gives -16.
TEST_F(RailTest, OvershootIsDroppedAtTheWrap) {
    stage->CURRENT_RAIL_APPEAR_RATE = 100;
    stage->CURRENT_WAGON_PATTERN_RATE = OnlyPattern(0);
    RailControl* rc = SendRail(0, false);
    rc->thisRailConveyDirection = 1;
    rc->thisRailConveySpeed = 45;  // one unit per frame
    EnemyControl* e = rc->emcPool[0];
    e->node().SetLocalPosition(engine::Vec3(16.5f, 0, 0));
    scene.Frame(kDt);
    EXPECT_FLOAT_EQ(e->node().localPosition().x, -17);  // 17.5 overshoots by 0.5, not carried over
    // The slot's velocity is the distance moved in this frame, not units per second: 45 / 45 = 1.
    EXPECT_NEAR(e->velocity, 1.0f, 1e-4f);
    scene.Frame(kDt);
    EXPECT_NEAR(e->node().localPosition().x, -16, 1e-4f);
}

TEST_F(RailTest, RailScrollsArmsOnceNearTheCartAndLeavesPastTheStageEnd) {
    stage->CURRENT_RAIL_APPEAR_RATE = 100;
    stage->CURRENT_WAGON_PATTERN_RATE = OnlyPattern(3);
    player->node().SetLocalPosition(engine::Vec3(0, 0, 0));
    RailControl* rc = SendRail(0, false);
    engine::Ref<engine::SceneObject> railObj = &rc->sceneObject();
    // The scroll vector is applied whole in each frame and not scaled by the frame time, so the
    // rail moves from 40 to 39 in one frame.
    StageControl::currentPlayerRailSpeed = engine::Vec3(0, 0, -1);
    Frames(1);
    EXPECT_FLOAT_EQ(rc->node().localPosition().z, 39);
    for (EnemyControl* e : rc->emcPool) EXPECT_FALSE(e->col->enabled);

    // Explode one slot before arming: it stays disarmed.
    rc->emcPool[1]->ExplodeThis(engine::Vec3(0, 0, 0));
    while (rc->node().localPosition().z > 3.5f) Frames(1);
    // The loop stops at 3, still outside the arming reach of 2 units from the cart at the origin.
    // The next frame is thus the one that arms the slots.
    EXPECT_FLOAT_EQ(rc->node().localPosition().z, 3);
    EXPECT_FALSE(rc->isColliderActivated);
    Frames(1);  // z = 2: within 2 units of the cart
    ASSERT_TRUE(rc->isColliderActivated);
    EXPECT_TRUE(rc->emcPool[0]->col->enabled);
    EXPECT_FALSE(rc->emcPool[1]->col->enabled);

    // A second arming changes nothing, even after a slot was turned off by hand.
    rc->emcPool[0]->col->enabled = false;
    // The rail remembers that it has armed, so this call must not switch the slot's collider back
    // on.
    rc->ActivateCollider();
    EXPECT_FALSE(rc->emcPool[0]->col->enabled);

    // Twenty more steps of one unit carry the rail well past the stage end, where it removes
    // itself.
    Frames(20);
    EXPECT_FALSE(Alive(railObj));
}

// A blast breaks a BOMB wagon (its model object goes) in the very frame its rail passes the stage end,
// before or after the rail's own step.
TEST_F(RailTest, RailWithABombWagonBrokenAsItLeavesIsRemovedCleanly) {
    // Breaks its slot in its first Update after the slot is set, then clears the pointer so that
    // later frames never touch a slot that has gone with its rail.
    struct Breaker : engine::Behaviour {
        EnemyControl* slot = nullptr;
        void Update() override {
            if (slot) slot->ExplodeThis(slot->node().position());
            slot = nullptr;
        }
    };
    // Enemy wagons wear skin 1 or 2 at random, so both entries must be the bomb for the blast to
    // be certain.
    data->wagonModelPrefabList[1] = data->wagonModelPrefabList[2] =
        WagonModel("BombSkin", WagonType::BOMB, {{"body", {}}, {"bomb", {0, 1, 0}}});
    stage->CURRENT_RAIL_APPEAR_RATE = 100;
    stage->CURRENT_WAGON_PATTERN_RATE = OnlyPattern(0);
    // The rail starts at -9.5 and its first step takes it to -10.5, in the same frame in which the
    // Breaker fires.
    stage->stageStarts->SetLocalPosition(engine::Vec3(0, 0, -9.5f));
    StageControl::currentPlayerRailSpeed = engine::Vec3(0, 0, -1);
    stage->wreckageParent->SetLocalPosition(engine::Vec3(0, 0, -12));  // pieces stay within its -8 limit
    for (bool breakerFirst : {true, false}) {
        SCOPED_TRACE(breakerFirst ? "blast before the rail's step" : "blast after the rail's step");
        // Creation order sets the order of the Updates, so making the breaker before or after the
        // rail covers a blast on either side of the rail's step.
        Breaker* breaker = breakerFirst ? scene.CreateObject("breaker")->Add<Breaker>() : nullptr;
        RailControl* rc = SendRail(0, false);
        if (!breaker) breaker = scene.CreateObject("breaker")->Add<Breaker>();
        breaker->slot = rc->emcPool[0];
        engine::Ref<engine::SceneObject> railObj = &rc->sceneObject();
        const int fx = largeFx.spawned;
        Frames(3);
        EXPECT_FALSE(Alive(railObj));
        EXPECT_EQ(largeFx.spawned, fx + 1);
        ASSERT_EQ(stage->wreckageParent->childCount(), 1u);  // the body; the bomb piece went
        EXPECT_EQ(stage->wreckageParent->child(0)->object().name(), "body");
        // The leftover body is cleared so that the next pass can again expect exactly one child.
        engine::Destroy(&stage->wreckageParent->child(0)->object());
        Frames(1);
    }
}

// A slot goes from created to activated to exploded and never back. Moving, arming and exploding
// work only in the activated state, and a refused call changes nothing.
TEST_F(RailTest, SlotStateGuards) {
    engine::SceneObject* slotObj = scene.Spawn(SlotTemplate());
    auto* e = slotObj->Get<EnemyControl>();
    ASSERT_TRUE(e->thisWagonModel);

    // Created: neither moves, arms nor explodes.
    e->AddLocalPosition(engine::Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(e->node().localPosition().x, 0);
    e->ActivateCollider();
    EXPECT_FALSE(e->col->enabled);
    e->ExplodeThis(engine::Vec3(0, 0, 0));
    EXPECT_FALSE(e->isAnimatingPhysics);
    EXPECT_FALSE(e->thisWagonModel->isExploded);

    e->Activate();
    e->ActivateCollider();
    EXPECT_TRUE(e->col->enabled);
    e->ExplodeThis(engine::Vec3(0, 0, 0));
    EXPECT_TRUE(e->isAnimatingPhysics);
    EXPECT_FALSE(e->isActivated);
    EXPECT_FALSE(e->col->enabled);
    EXPECT_TRUE(e->thisWagonModel->isExploded);

    // Exploded: no way back, no move.
    e->Activate();
    EXPECT_FALSE(e->isActivated);
    // Even a refused move returns the slot's node, so callers can use the result without checking
    // the state.
    EXPECT_EQ(e->AddLocalPosition(engine::Vec3(1, 0, 0)), &e->node());
    EXPECT_FLOAT_EQ(e->node().localPosition().x, 0);
    // Exploding switches the collider off. Turning it on by hand first makes a second explosion
    // visible if it were to run.
    e->col->enabled = true;
    e->ExplodeThis(engine::Vec3(0, 0, 0));  // a second call is ignored
    EXPECT_TRUE(e->col->enabled);
}

// A wagon broken by a blast is no longer drawn: its slot must not stay lethal, whether it was armed
// before the blast or comes within arming reach after it.
TEST_F(RailTest, SlotWhoseModelABlastBrokeIsExplodedWithIt) {
    for (const bool armedFirst : {true, false}) {
        SCOPED_TRACE(armedFirst ? "armed, then blown up" : "blown up, then within arming reach");
        engine::SceneObject* slotObj =
            scene.Spawn(SlotTemplate(), engine::Vec3(0, 0, 5), engine::QuatIdentity());
        auto* e = slotObj->Get<EnemyControl>();
        e->Activate();
        if (armedFirst) {
            e->ActivateCollider();
            ASSERT_TRUE(e->col->enabled);
        }
        // The blast reaches the wagon model by radius, without a call to the slot's ExplodeThis,
        // so the slot has to learn of the break from its model.
        WagonControl::CheckRadiusAndExplode(engine::Vec3(0, 0, 5), 1);
        ASSERT_TRUE(e->thisWagonModel->isExploded);
        EXPECT_FALSE(e->col->enabled);
        EXPECT_TRUE(e->isAnimatingPhysics);
        EXPECT_FALSE(e->isActivated);
        // The slot is already exploded here, so arming must be refused, as it would be when the
        // rail later comes near the cart.
        e->ActivateCollider();
        Frames(1);
        EXPECT_FALSE(e->col->enabled) << "never armed again";
        e->AddLocalPosition(engine::Vec3(0.5f, 0, 0));
        EXPECT_FLOAT_EQ(e->node().localPosition().x, 0) << "an exploded slot stays where it broke";
        engine::Destroy(slotObj);
        Frames(1);
    }
}

TEST_F(RailTest, EnemyModelsAreSkinOneOrTwoAboutOneInFourTwo) {
    // Of 400 draws about 100 should be Skin2, and 70 to 130 leaves more than three standard
    // deviations on both sides. Skin0 must not turn up, and the model must hang under the slot's
    // modelSlot.
    int two = 0;
    for (int i = 0; i < 400; ++i) {
        engine::SceneObject* o = scene.Spawn(SlotTemplate());
        auto* e = o->Get<EnemyControl>();
        ASSERT_TRUE(e->thisWagonModel);
        const std::string& n = e->thisWagonModel->sceneObject().name();
        EXPECT_TRUE(n == "Skin1" || n == "Skin2");
        EXPECT_EQ(e->thisWagonModel->node().parent(), e->modelSlot);
        if (n == "Skin2") ++two;
        engine::Destroy(o);
    }
    EXPECT_GT(two, 70);
    EXPECT_LT(two, 130);
}

TEST_F(RailTest, ExplodeAllWagonsBreaksEverySlot) {
    stage->CURRENT_RAIL_APPEAR_RATE = 100;
    stage->CURRENT_WAGON_PATTERN_RATE = OnlyPattern(4);
    RailControl* rc = SendRail(0, false);
    // No frame is needed first: Init has already activated the five slots, and an inactive slot
    // would ignore the explosion.
    rc->ExplodeAllWagons();
    for (EnemyControl* e : rc->emcPool) {
        EXPECT_TRUE(e->isAnimatingPhysics);
        EXPECT_TRUE(e->thisWagonModel->isExploded);
    }
}

}  // namespace
}  // namespace railtest
