// Debris pieces (grace period, drag, timers), skid marks (length, colour timing, scroll) and effect
// objects (lifetime, registry, the end-of-run flush).
#include "engine/physics/collision.h"
#include "rails/debris/SkidMarkControl.h"
#include "rails/debris/SkidMarkEntity.h"
#include "rails/debris/WreckageControl.h"
#include "rails/debris/destroyMe.h"
#include "tests/rails/rails_fixture.h"

namespace railtest {
namespace {

// The timer tests need the GAME state, because a piece's timers run only during a run. The helpers
// build a bare piece, hand it a contact without the physics step, and measure how long it lives.
class DebrisTest : public RailsTest {
protected:
    // The base SetUp goes first, so the state and speed set here are the ones a test starts from.
    void SetUp() override {
        RailsTest::SetUp();
        stage->state = GameState::GAME;
        StageControl::PLAYER_SPEED = 0;  // the drag then holds pieces still
    }

    // The Rigidbody goes on before WreckageControl, which is expected to hold that same body as
    // rbody. With gravity off, only the piece's own drag changes the velocity given here.
    WreckageControl* MakePiece(engine::Vec3 velocity = {0, 0, 0}) {
        engine::SceneObject* o = scene.CreateObject("piece", stage->wreckageParent);
        auto* rb = o->Add<engine::Rigidbody>();
        rb->useGravity = false;
        rb->velocity = velocity;
        return o->Add<WreckageControl>();
    }

    // Calls the collision callback directly, so a test can pick the other object's name without
    // arranging a real impact. Only the sceneObject field of the collision is filled in.
    static void Touch(WreckageControl* w, const char* otherName, engine::Scene& scene) {
        engine::SceneObject* other = scene.CreateObject(otherName);
        engine::Collision c;
        c.sceneObject = other;
        w->OnCollisionEnter(c);
    }

    // Seconds of frames until the piece is gone (or limit).
    float LifeOf(WreckageControl* w, float limit) {
        // The Ref is taken before the first frame because w must not be touched once its object is
        // gone. A piece that outlives the limit yields roughly the limit itself, so callers need a
        // limit well above the life they expect.
        engine::Ref<engine::SceneObject> ref = &w->sceneObject();
        int frames = 0;
        while (Alive(ref) && frames * kDt < limit) {
            scene.Frame(kDt);
            ++frames;
        }
        return frames * kDt;
    }
};

// destroyTimer is drawn at random, so only its range of 0.01 to 1 can be checked. animStartTime is
// the grace period and begins at a full second.
TEST_F(DebrisTest, TakesItsBodyAndADrawnTimer) {
    WreckageControl* w = MakePiece();
    EXPECT_EQ(w->rbody, w->sceneObject().Get<engine::Rigidbody>());
    EXPECT_GE(w->destroyTimer, 0.01f);
    EXPECT_LE(w->destroyTimer, 1.0f);
    EXPECT_FLOAT_EQ(w->animStartTime, 1);
}

// The name must match "Plane" exactly: "PlaneLike" leaves the grace period running. At speed 5 the
// drag pulls toward z = -5, so the landed piece goes from 10 to 8.5 in one frame, while the other
// keeps its 10.
TEST_F(DebrisTest, LandingOnPlaneEndsTheGracePeriodAnyOtherColliderDoesNot) {
    StageControl::PLAYER_SPEED = 5;
    WreckageControl* onPlane = MakePiece({0, 0, 10});
    WreckageControl* onOther = MakePiece({0, 0, 10});
    Touch(onPlane, "Plane", scene);
    Touch(onOther, "PlaneLike", scene);
    EXPECT_FLOAT_EQ(onPlane->animStartTime, 0);
    EXPECT_FLOAT_EQ(onOther->animStartTime, 1);
    scene.Frame(kDt);
    // Dragged one tenth of the way toward (0, 0, -5).
    EXPECT_NEAR(onPlane->rbody->velocity.z, 10 + (-5 - 10) * 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(onOther->rbody->velocity.z, 10);
    EXPECT_NEAR(onOther->animStartTime, 1 - kDt, 1e-6f);
}

// The ground box is 1 high and centred at -0.5, so its top lies at y = 0. The piece's lower face
// starts at 0.6 - 0.2 = 0.4. Twenty frames are 0.44 s, and the countdown alone would still stand
// near 0.56, so a zero can only come from the landing.
TEST_F(DebrisTest, RealLandingOnTheGroundIsSeenByThePiece) {
    for (const char* groundName : {"Plane", "Crate"}) {
        engine::SceneObject* ground = scene.CreateObject(groundName);
        ground->node().SetPosition(engine::Vec3(0, -0.5f, 0));
        ground->Add<engine::BoxCollider>()->size = engine::Vec3(50, 1, 50);
        engine::SceneObject* o = scene.CreateObject("piece", stage->wreckageParent);
        o->node().SetPosition(engine::Vec3(0, 0.6f, 0));
        o->Add<engine::BoxCollider>()->size = engine::Vec3(0.4f, 0.4f, 0.4f);
        o->Add<engine::Rigidbody>();
        auto* w = o->Add<WreckageControl>();
        Frames(20);  // about 0.4 m of fall
        if (std::string(groundName) == "Plane") {
            EXPECT_FLOAT_EQ(w->animStartTime, 0);
        } else {
            EXPECT_GT(w->animStartTime, 0.0f);
        }
        // Both objects go before the next pass, or the second ground would share its place with
        // the first.
        engine::Destroy(ground);
        engine::Destroy(o);
        Frames(1);
    }
}

// The timer counts up from its drawn start and the piece goes at 4, so a larger draw means a
// shorter life: 1.0 leaves 3 s and 0.01 leaves 3.99 s. One frame of tolerance covers the step in
// which the limit is crossed.
TEST_F(DebrisTest, RemovedWhenTheTimerReachesFourAtBothEndsOfItsRange) {
    struct Case {
        float startTimer;
        float latest;
    };
    const Case cases[] = {{1.0f, 3.0f}, {0.01f, 3.99f}};
    for (const Case& c : cases) {
        WreckageControl* w = MakePiece();
        w->destroyTimer = c.startTimer;
        const float life = LifeOf(w, 10);
        EXPECT_LE(life, c.latest + kDt) << c.startTimer;
        EXPECT_GE(life, c.latest - kDt) << c.startTimer;
    }
}

TEST_F(DebrisTest, OutsideARunNoTimerRunsButDragAndDistanceStillApply) {
    stage->state = GameState::MENU;
    WreckageControl* w = MakePiece({0, 0, 3});
    // In a run, 3.9 would reach 4 within about five frames, so surviving ten seconds shows that
    // the timer stands still.
    w->destroyTimer = 3.9f;
    Frames(10 * 45);
    EXPECT_FALSE(w->sceneObject().isDestroyed());
    EXPECT_FLOAT_EQ(w->destroyTimer, 3.9f);
    EXPECT_FLOAT_EQ(w->animStartTime, 1);
    EXPECT_NEAR(w->rbody->velocity.z, 0, 1e-3f);  // dragged from the first frame

    engine::Ref<engine::SceneObject> ref = &w->sceneObject();
    // Just past the limit of -8 behind the stage, where a piece is removed whatever the game
    // state.
    w->node().SetLocalPosition(engine::Vec3(0, 0, -8.01f));
    Frames(1);
    EXPECT_FALSE(Alive(ref));
}

// The length is half the speed, so 25 gives a y scale of 12.5 and a standing cart gives 0. The
// scale is checked with no frame in between, so it has to be set during Spawn, after the builder
// has assigned both sprites.
TEST_F(DebrisTest, SkidMarkLengthFollowsTheCartSpeed) {
    for (float speed : {0.0f, 4.0f, 25.0f}) {
        StageControl::PLAYER_SPEED = speed;
        engine::SceneObject* o = scene.CreateObject("mark");
        auto* a = scene.CreateObject("s1", &o->node())->Add<engine::SpriteRenderer>();
        auto* b = scene.CreateObject("s2", &o->node())->Add<engine::SpriteRenderer>();
        engine::Template t("Mark", [&](engine::SceneObject& root) {
            auto* e = root.Add<SkidMarkEntity>();
            e->spr1 = a;
            e->spr2 = b;
        });
        scene.Spawn(t);
        EXPECT_EQ(a->node().localScale(), engine::Vec3(1, speed * 0.5f, 1));
        EXPECT_EQ(b->node().localScale(), a->node().localScale());
    }
}

TEST_F(DebrisTest, SkidMarkColourTimingAndRemoval) {
    engine::SpriteRenderer* s1 = nullptr;
    engine::SpriteRenderer* s2 = nullptr;
    engine::Template mark("SkidMark", [&](engine::SceneObject& root) {
        auto* e = root.Add<SkidMarkEntity>();
        // Colour runs from black to white while alpha runs from 1 to 0, so red and alpha together
        // show which point of the gradient was sampled.
        e->col =
            engine::Gradient({{engine::Color::Black(), 0}, {engine::Color::White(), 1}}, {{1, 0}, {0, 1}});
        e->spr1 = s1 = root.CreateChild("a")->Add<engine::SpriteRenderer>();
        e->spr2 = s2 = root.CreateChild("b")->Add<engine::SpriteRenderer>();
    });
    engine::Template ctrlT(
        "SkidMarks", [&](engine::SceneObject& root) { root.Add<SkidMarkControl>()->skidMarkPrefab = mark; });
    scene.Spawn(ctrlT);
    ASSERT_TRUE(SkidMarkControl::_instance);
    // AddSkidMark moves the controller to the cart's model slot, and the new mark becomes its
    // child.
    player->playerModelSlot->SetPosition(engine::Vec3(0.5f, 0, 1));
    StageControl::PLAYER_SPEED = 9;
    SkidMarkControl::_instance->AddSkidMark();
    EXPECT_EQ(SkidMarkControl::_instance->node().position(), engine::Vec3(0.5f, 0, 1));
    engine::Node* markNode = SkidMarkControl::_instance->node().child(0);
    engine::Ref<engine::SceneObject> ref = &markNode->object();
    auto* entity = markNode->object().Get<SkidMarkEntity>();

    scene.Frame(kDt);  // first frame: sampled just above 0
    EXPECT_NEAR(s1->color.r, kDt / 3, 1e-4f);
    EXPECT_EQ(s2->color, s1->color);
    EXPECT_NEAR(markNode->localPosition().z, -kDt * 9, 1e-4f);

    entity->runtime = 1.5f;  // sampled against the fixed 3 s life
    scene.Frame(kDt);
    EXPECT_NEAR(s1->color.r, 1 - (1.5f - kDt) / 3, 1e-4f);
    EXPECT_NEAR(s1->color.a, (1.5f - kDt) / 3, 1e-4f);

    // One and a half frames of life: the first frame leaves half a frame, the second goes below
    // zero. The half keeps rounding from deciding the result.
    entity->runtime = kDt * 1.5f;
    scene.Frame(kDt);
    EXPECT_TRUE(Alive(ref));
    scene.Frame(kDt);  // runtime <= 0: removed without a last colour update
    EXPECT_FALSE(Alive(ref));
}

TEST_F(DebrisTest, SkidMarkLivesThreeSecondsOfFrameTime) {
    engine::Template mark("SkidMark", [](engine::SceneObject& root) { root.Add<SkidMarkEntity>(); });
    engine::Ref<engine::SceneObject> ref = scene.Spawn(mark);
    Frames(134);  // 2.98 s
    EXPECT_TRUE(Alive(ref));
    Frames(2);
    EXPECT_FALSE(Alive(ref));
}

// Forty-four frames are 0.98 s and forty-six are 1.02 s, which brackets the one-second life. A
// deathtimer of zero or less ends the object in its first frame.
TEST_F(DebrisTest, EffectObjectScrollsAgesAndLeaves) {
    StageControl::PLAYER_SPEED = 9;
    engine::SceneObject* o = scene.CreateObject("fx");
    auto* dm = o->Add<destroyMe>();
    dm->deathtimer = 1;
    engine::Ref<engine::SceneObject> ref = o;
    Frames(1);
    EXPECT_NEAR(o->node().position().z, -9 * kDt, 1e-5f);
    EXPECT_NEAR(dm->timer, kDt, 1e-6f);
    Frames(43);
    EXPECT_TRUE(Alive(ref));
    Frames(2);
    EXPECT_FALSE(Alive(ref));

    for (float dt : {0.0f, -1.0f}) {
        engine::SceneObject* quick = scene.CreateObject("quick");
        quick->Add<destroyMe>()->deathtimer = dt;
        engine::Ref<engine::SceneObject> q = quick;
        Frames(1);
        EXPECT_FALSE(Alive(q));
    }
}

TEST_F(DebrisTest, EffectObjectWithoutACartNeitherMovesNorAges) {
    // The frame after Destroy lets the cart really go, so that _instance is null before the effect
    // object is made.
    engine::Destroy(&player->sceneObject());
    Frames(1);
    ASSERT_EQ(PlayerControl::_instance, nullptr);
    StageControl::PLAYER_SPEED = 9;
    engine::SceneObject* o = scene.CreateObject("fx");
    auto* dm = o->Add<destroyMe>();
    // A tenth of a second is under five frames, so twenty frames would remove the object if it
    // aged.
    dm->deathtimer = 0.1f;
    Frames(20);
    EXPECT_FALSE(o->isDestroyed());
    EXPECT_FLOAT_EQ(dm->timer, 0);
    EXPECT_EQ(o->node().position(), engine::Vec3(0, 0, 0));
}

TEST_F(DebrisTest, FlushAllDMsRemovesEveryEffectObjectByTheEndOfTheFrame) {
    ASSERT_TRUE(destroyMe::dml.empty());
    destroyMe::FlushAllDMs();  // none ever created: nothing happens
    std::vector<engine::Ref<engine::SceneObject>> refs;
    for (int i = 0; i < 5; ++i) {
        engine::SceneObject* o = scene.CreateObject("fx" + std::to_string(i));
        o->Add<destroyMe>();
        refs.push_back(o);
    }
    // Flushed from inside a frame, as the run controller's end-of-frame routine does.
    engine::SceneObject* flusher = scene.CreateObject("flusher");
    // Flushes once from its own Update, then disables itself. The size is read straight after the
    // flush, in the same frame, to show that entries leave the list only later and not while it is
    // being walked.
    struct Flush : engine::Behaviour {
        std::size_t seen = 0;
        void Update() override {
            destroyMe::FlushAllDMs();
            seen = destroyMe::dml.size();
            enabled = false;
        }
    };
    auto* f = flusher->Add<Flush>();
    Frames(1);
    EXPECT_EQ(f->seen, 5u);  // the list holds still during the pass
    for (const auto& r : refs) EXPECT_FALSE(Alive(r));
    EXPECT_TRUE(destroyMe::dml.empty());
}

}  // namespace
}  // namespace railtest
