// PhysicsWorld: the fixed-step clock under time scales and long frames, removal of destroyed components
// (no event after the destroy, pairs forgotten), and a world added after its colliders.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

TEST_F(PhysicsTest, TimeScaleZeroFreezesBodies) {
    auto* o = Box("Piece", {0, 5, 0}, {1, 1, 1}, true);
    Body(o).velocity = {1, 0, 0};
    engine::Time::SetTimeScale(0);
    Frames(100);
    EXPECT_EQ(world->stepCount(), 0u);
    EXPECT_EQ(o->node().position(), Vec3(0, 5, 0));
    EXPECT_EQ(Body(o).velocity, Vec3(1, 0, 0));
}

TEST_F(PhysicsTest, TimeScaleTenthRunsTenTimesSlower) {
    auto* slow = Box("Piece", {0, 5, 0}, {1, 1, 1}, true);
    engine::Time::SetTimeScale(0.1f);
    Frames(100);
    EXPECT_EQ(world->stepCount(), 10u);
    const Vec3 slowPos = slow->node().position();

    // The same fall at full speed over a tenth of the frames.
    TearDown();
    SetUp();
    auto* fast = Box("Piece", {0, 5, 0}, {1, 1, 1}, true);
    Frames(10);
    EXPECT_EQ(world->stepCount(), 10u);
    EXPECT_NEAR(glm::length(slowPos - fast->node().position()), 0.0f, 1e-5f);
    EXPECT_LT(fast->node().position().y, 4.9f);
}

TEST_F(PhysicsTest, LongFramesRunWholeStepsUpToTheCap) {
    Box("Piece", {0, 5, 0}, {1, 1, 1}, true);
    Frames(1, 0.05f);  // 2 steps, 0.01 carried
    EXPECT_EQ(world->stepCount(), 2u);
    Frames(1, 0.01f);  // the carried time completes a third
    EXPECT_EQ(world->stepCount(), 3u);
    world->maxStepsPerFrame = 4;
    Frames(1, 0.3f);  // 15 steps due, 4 run, the rest dropped
    EXPECT_EQ(world->stepCount(), 7u);
    Frames(1, 0.01f);
    EXPECT_EQ(world->stepCount(), 7u);
}

TEST_F(PhysicsTest, DestroyedBodyMidContactGetsNoFurtherEvents) {
    auto* plane = Ground();
    auto* cart = Box("Cart", {-4, 0.5f, 0}, {1, 1, 1}, false, true);
    auto* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    Frames(30);
    ASSERT_EQ(Rec(crate).collisions, std::vector<std::string>{"Plane"});

    // Destroyed now, removed at the end of the frame: in this frame's steps it takes part in nothing.
    int heardAfterDestroy = 0;
    Rec(crate).onTrigger = [&](engine::BoxCollider&) { ++heardAfterDestroy; };
    Rec(crate).onCollision = [&](const engine::Collision&) { ++heardAfterDestroy; };
    engine::Destroy(crate);
    cart->node().SetPosition({0, 0.5f, 0});
    Frames(1);
    EXPECT_EQ(heardAfterDestroy, 0);
    EXPECT_EQ(Rec(cart).triggers, std::vector<std::string>{"Plane"});
    EXPECT_EQ(world->bodyCount(), 0u);
    EXPECT_EQ(world->colliderCount(), 2u);

    // Its pairs are forgotten: a new crate (reusing its slots) lands and enters like the first one.
    auto* next = Box("Crate2", {0, 2, 0}, {1, 1, 1}, true);
    Frames(60);
    EXPECT_EQ(Rec(next).collisions, std::vector<std::string>{"Plane"});
    EXPECT_EQ(Rec(next).triggers, std::vector<std::string>{"Cart"});
    EXPECT_EQ(Rec(plane).collisions, (std::vector<std::string>{"Crate", "Crate2"}));
}

// Many removed in one frame: every one of their pairs is forgotten before their slots are handed on, so
// the newcomers in the same places enter afresh, and the survivors' pairs stay (no second enter).
TEST_F(PhysicsTest, ManyCollidersRemovedAtOnceForgetTheirPairsAndKeepTheOthers) {
    auto* zone = Box("Zone", {0, 0, 0}, {20, 4, 4}, false, true);
    std::vector<engine::SceneObject*> boxes;
    for (int i = 0; i < 20; ++i)
        boxes.push_back(Box("B" + std::to_string(i), {-9.5f + i, 0, 0}, {0.5f, 0.5f, 0.5f}));
    Frames(2);
    ASSERT_EQ(Rec(zone).triggers.size(), 20u);
    for (int i = 0; i < 20; i += 2) engine::Destroy(boxes[static_cast<std::size_t>(i)]);
    Frames(1);
    EXPECT_EQ(world->colliderCount(), 11u);
    for (int i = 0; i < 20; i += 2) Box("N" + std::to_string(i), {-9.5f + i, 0, 0}, {0.5f, 0.5f, 0.5f});
    Frames(2);
    std::vector<std::string> later(Rec(zone).triggers.begin() + 20, Rec(zone).triggers.end());
    std::sort(later.begin(), later.end());
    std::vector<std::string> expected;
    for (int i = 0; i < 20; i += 2) expected.push_back("N" + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(later, expected) << "each newcomer enters once and no survivor enters again";
}

TEST_F(PhysicsTest, HandlerDestroyingTheOtherSideStopsItsEvent) {
    auto* plane = Ground();
    auto* crate = Box("Crate", {0, 2, 0}, {1, 1, 1}, true);
    // The ground hears first (created first) and destroys the crate before it hears anything.
    Rec(plane).onCollision = [](const engine::Collision& c) { engine::Destroy(c.sceneObject); };
    Frames(60);
    EXPECT_EQ(Rec(plane).collisions, std::vector<std::string>{"Crate"});
    EXPECT_EQ(world->bodyCount(), 0u);
    (void)crate;  // removed; its recorder is gone with it
}

TEST_F(PhysicsTest, HandlerThatSpawnsBodiesAndDisablesColliderDuringDispatch) {
    // The break-up pattern: the cart's handler disables the slot's collider and turns pieces into bodies.
    auto* cart = Box("Cart", {0, 0.5f, 0}, {1, 1, 1}, false, true);
    auto* slot = Box("BaseEnemy", {4, 0.5f, 0}, {1, 1, 1});
    auto* piece = Box("body", {0, 0, 0});
    piece->node().SetParent(&slot->node(), false);
    auto* wreckage = scene->CreateObject("Wreckage");
    Rec(cart).onTrigger = [&](engine::BoxCollider& other) {
        if (other.sceneObject().name() != "BaseEnemy") return;
        other.enabled = false;
        piece->Add<engine::Rigidbody>()->AddRelativeForce({0, 5, 0}, engine::ForceMode::Impulse);
        piece->node().SetParent(&wreckage->node(), true);
    };
    Frames(2);
    slot->node().SetPosition({0.5f, 0.5f, 0});
    Frames(1);
    // The slot, then its piece, met in the same step; the piece's enter still arrives after the first
    // handler turned it into a body.
    ASSERT_EQ(Rec(cart).triggers, (std::vector<std::string>{"BaseEnemy", "body"}));
    const float y0 = piece->node().position().y;
    Frames(5);
    EXPECT_GT(piece->node().position().y, y0 + 0.1f);
    EXPECT_EQ(world->bodyCount(), 1u);
}

// A busy moment leaves the slot list long and mostly free: colliders left in far slots, and newcomers in
// reused and new slots, are still placed every step (they follow their nodes into a second zone).
TEST_F(PhysicsTest, CollidersLeftInAThinnedOutSlotListAreStillPlaced) {
    auto* near = Box("Near", {0, 0, 0}, {400, 4, 4}, false, true);
    auto* far = Box("Far", {0, 0, 20}, {400, 4, 4}, false, true);
    std::vector<engine::SceneObject*> boxes;
    for (int i = 0; i < 200; ++i)
        boxes.push_back(Box("B" + std::to_string(i), {-199.5f + 2 * i, 0, 0}, {0.5f, 0.5f, 0.5f}));
    Frames(2);
    ASSERT_EQ(Rec(near).triggers.size(), 200u);
    std::vector<std::string> kept;
    for (int i = 0; i < 200; ++i) {
        if (i % 61 == 60 || i == 199) {
            kept.push_back(boxes[static_cast<std::size_t>(i)]->name());
            continue;
        }
        engine::Destroy(boxes[static_cast<std::size_t>(i)]);
    }
    Frames(1);
    for (int i = 0; i < 150; ++i) {
        kept.push_back("N" + std::to_string(i));
        Box(kept.back(), {-199.5f + 2 * i, 0, 30}, {0.5f, 0.5f, 0.5f});
    }
    Frames(1);
    for (int step = 0; step < 10; ++step) {
        for (const std::string& name : kept) {
            engine::SceneObject* o = scene->Find(name);
            ASSERT_NE(o, nullptr) << name;
            const bool survivor = name[0] == 'B';
            o->node().Translate({0, 0, survivor ? 2.0f : -1.0f});  // both end at z = 20
        }
        Frames(1);
    }
    std::vector<std::string> heard = Rec(far).triggers;
    std::sort(heard.begin(), heard.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(heard, kept);
    EXPECT_EQ(world->colliderCount(), 2u + kept.size());
}

TEST_F(PhysicsTest, SameSceneRunsTheSameTwice) {
    // Seeded runs must replay: events come in slot order and Bullet gets its objects in the same order.
    auto run = [&](std::vector<std::string>& events) {
        TearDown();
        SetUp();
        engine::Random::Seed(3);
        Ground();
        std::vector<engine::SceneObject*> pieces;
        for (int i = 0; i < 30; ++i) {
            auto* o = Box("p" + std::to_string(i),
                          {engine::Random::Range(-2.f, 2.f), engine::Random::Range(1.f, 6.f),
                           engine::Random::Range(-2.f, 2.f)},
                          {0.5f, 0.3f, 0.4f}, true);
            Rec(o).onCollision = [&events, o](const engine::Collision& c) {
                events.push_back(o->name() + ">" + c.sceneObject->name());
            };
            pieces.push_back(o);
        }
        Frames(120);
        std::vector<Vec3> out;
        for (auto* o : pieces) out.push_back(o->node().position());
        return out;
    };
    std::vector<std::string> first, second;
    const auto a = run(first);
    const auto b = run(second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, second);
    EXPECT_GT(first.size(), 30u);
}

TEST_F(PhysicsTest, WorldAddedAfterTheCollidersFindsThem) {
    scene = std::make_unique<engine::Scene>();
    auto* a = scene->CreateObject("Cart");
    a->Add<engine::BoxCollider>()->isTrigger = true;
    a->Add<Recorder>();
    auto* b = scene->CreateObject("BaseEnemy");
    b->Add<engine::BoxCollider>();
    world = scene->AddSystem<engine::PhysicsWorld>();
    Frames(1);
    EXPECT_EQ(world->colliderCount(), 2u);
    EXPECT_EQ(Rec(a).triggers, std::vector<std::string>{"BaseEnemy"});
}

}  // namespace
}  // namespace physics_test
