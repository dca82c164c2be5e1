// Collision enters between solid colliders: a box landing on the ground, what the event carries, and
// pairs that only a dynamic body can start.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

TEST_F(PhysicsTest, BoxDroppedOnPlaneEntersOnceAndComesToRest) {
    auto* plane = Ground();
    auto* box = Box("Crate", {0, 3, 0}, {1, 1, 1}, true);
    Frames(300);  // 6 s: falls 2.5 m, lands, settles

    EXPECT_EQ(Rec(box).collisions, std::vector<std::string>{"Plane"});
    EXPECT_EQ(Rec(plane).collisions, std::vector<std::string>{"Crate"});
    EXPECT_TRUE(Rec(box).triggers.empty());
    EXPECT_NEAR(box->node().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(box->node().position().x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(Body(box).velocity), 0.05f);

    // What the box heard: the ground, hit at about sqrt(2 g h) downward, the normal pointing up at it.
    const engine::Collision& c = Rec(box).lastCollision;
    EXPECT_EQ(c.sceneObject, plane);
    EXPECT_EQ(c.collider, plane->Get<engine::BoxCollider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_LT(c.relativeVelocity.y, -6.0f);
    EXPECT_GT(c.contact.normal.y, 0.9f);
    EXPECT_NEAR(c.contact.point.y, 0.0f, 0.1f);
    // The ground heard the box, whose velocity now points the other way round.
    EXPECT_EQ(Rec(plane).lastCollision.rigidbody, box->Get<engine::Rigidbody>());
    EXPECT_GT(Rec(plane).lastCollision.relativeVelocity.y, 6.0f);
    EXPECT_LT(Rec(plane).lastCollision.contact.normal.y, -0.9f);
}

TEST_F(PhysicsTest, BoxesStackedOnPlaneEachEnterOncePerPartner) {
    Ground();
    auto* low = Box("Low", {0, 1, 0}, {1, 1, 1}, true);
    auto* high = Box("High", {0, 3, 0}, {1, 1, 1}, true);
    Frames(250);
    EXPECT_EQ(Rec(low).collisions, (std::vector<std::string>{"Plane", "High"}));
    EXPECT_EQ(Rec(high).collisions, std::vector<std::string>{"Low"});
    EXPECT_NEAR(high->node().position().y, 1.5f, 0.06f);
}

TEST_F(PhysicsTest, TwoKinematicSolidsOverlapWithoutEvents) {
    auto* a = Box("A", {0, 0, 0});
    auto* b = Box("B", {3, 0, 0});
    Frames(2);
    b->node().SetPosition({0.5f, 0, 0});
    Frames(5);
    EXPECT_TRUE(Rec(a).collisions.empty());
    EXPECT_TRUE(Rec(b).collisions.empty());
    EXPECT_EQ(b->node().position(), Vec3(0.5f, 0, 0));  // nothing pushed it
}

TEST_F(PhysicsTest, MovingKinematicColliderPushesRestingBody) {
    Ground();
    auto* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    auto* pusher = Box("Pusher", {-3, 0.5f, 0}, {1, 1, 1});
    Frames(20);
    for (int i = 0; i < 60; ++i) {
        pusher->node().Translate({0.05f, 0, 0});
        Frames(1);
    }
    EXPECT_GT(crate->node().position().x, 0.5f);
    EXPECT_EQ(Rec(crate).collisions, (std::vector<std::string>{"Plane", "Pusher"}));
}

// A kinematic box that only turns has no linear velocity of its own: what throws the crate is the angular
// velocity of the turn, which the step must give it.
TEST_F(PhysicsTest, TurningKinematicColliderSweepsARestingBodyAlong) {
    Ground();
    auto* crate = Box("Crate", {1.6f, 0.5f, 1.0f}, {0.6f, 1, 0.6f}, true);
    auto* paddle = Box("Paddle", {0, 0.5f, 0}, {4, 1, 0.4f});
    Frames(20);
    const engine::Vec3 start = crate->node().position();
    for (int i = 0; i < 30; ++i) {
        paddle->node().SetLocalEulerAngles({0, -3.0f * static_cast<float>(i + 1), 0});
        Frames(1);
    }
    // Turning about y with a negative angle sweeps the +x arm toward +z, where the crate stands.
    EXPECT_GT(crate->node().position().z - start.z, 1.0f);  // pushed out of the way alone: 0.3
    EXPECT_EQ(Rec(crate).collisions, (std::vector<std::string>{"Plane", "Paddle"}));
}

TEST_F(PhysicsTest, DisabledColliderOnDynamicBodyFallsThroughUntilEnabled) {
    Ground();
    auto* box = Box("Crate", {0, 0.6f, 0}, {1, 1, 1}, true);
    auto* col = box->Get<engine::BoxCollider>();
    col->enabled = false;
    Frames(10);
    EXPECT_TRUE(Rec(box).collisions.empty());
    EXPECT_LT(box->node().position().y, 0.5f);  // passed into the ground
    box->node().SetPosition({0, 2, 0});         // lift it out again: the node is the truth
    Body(box).velocity = Vec3(0);
    col->enabled = true;
    Frames(100);
    EXPECT_EQ(Rec(box).collisions, std::vector<std::string>{"Plane"});
    EXPECT_NEAR(box->node().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, OffsetCentreMakesCompoundBodyAndResolvesTheCollider) {
    Ground();
    auto* box = Box("Crate", {0, 3, 0}, {1, 1, 1}, true);
    auto* second = box->Add<engine::BoxCollider>();
    second->center = {0, -1, 0};
    second->size = {1, 1, 1};
    Frames(200);
    // The lower box touches the ground: the event names the body's object, and the body rests on it.
    EXPECT_EQ(Rec(box).collisions, std::vector<std::string>{"Plane"});
    EXPECT_NEAR(box->node().position().y, 1.5f, 0.06f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(PhysicsTest, BodyNeverMeetsColliderOfItsOwnObjectOrChildren) {
    auto* plane = Ground();
    auto* crate = Box("Crate", {0, 3, 0}, {1, 1, 1}, true);
    auto* sensor = crate->Add<engine::BoxCollider>();  // a trigger around the body, moving with it
    sensor->isTrigger = true;
    sensor->size = {1.5f, 1.5f, 1.5f};
    auto* lamp = Box("lamp", {0, 0, 0}, {0.4f, 0.4f, 0.4f});  // a solid child following the body
    lamp->node().SetParent(&crate->node(), false);
    lamp->node().SetLocalPosition({0, 0.6f, 0});
    Frames(10);
    // Free fall, untouched by the overlapping child: v = g t.
    EXPECT_NEAR(Body(crate).velocity.y, -9.81f * 0.2f, 0.02f);
    Frames(150);
    EXPECT_EQ(Rec(crate).triggers, std::vector<std::string>{"Plane"});  // its sensor, reaching the ground
    EXPECT_EQ(Rec(crate).collisions, std::vector<std::string>{"Plane"});
    EXPECT_TRUE(Rec(lamp).triggers.empty());
    EXPECT_TRUE(Rec(lamp).collisions.empty());
    EXPECT_NEAR(crate->node().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(lamp->node().position().y, 1.1f, 0.05f);
    (void)plane;
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(PhysicsTest, ShapeChangesOnALiveBodyArePickedUp) {
    Ground();
    auto* crate = Box("Crate", {0, 3, 0}, {1, 1, 1}, true);
    auto* leg = crate->Add<engine::BoxCollider>();
    leg->center = {0, -1, 0};
    Frames(100);
    EXPECT_NEAR(crate->node().position().y, 1.5f, 0.06f);  // standing on its leg
    // The body grows (the leg still reaches lowest), shrinks with its node's scale, then loses its leg.
    crate->Get<engine::BoxCollider>()->size = {2, 2, 2};
    Frames(80);
    EXPECT_NEAR(crate->node().position().y, 1.5f, 0.06f);
    crate->node().SetLocalScale({0.5f, 0.5f, 0.5f});
    Frames(80);
    EXPECT_NEAR(crate->node().position().y, 0.75f, 0.06f);
    engine::Destroy(leg);
    Frames(80);
    EXPECT_NEAR(crate->node().position().y, 0.5f, 0.06f);
    EXPECT_EQ(world->colliderCount(), 2u);
}

// Many bodies leaving in one frame go out of the world together: those left keep resting where they were, a
// body that lost a collider in the same batch settles on what it has left, and newcomers land as usual.
TEST_F(PhysicsTest, BodiesRemovedTogetherLeaveTheRestSimulating) {
    Ground();
    std::vector<engine::SceneObject*> crates;
    for (int i = 0; i < 8; ++i)
        crates.push_back(Box("C" + std::to_string(i), {-8.0f + 2 * i, 0.5f, 0}, {1, 1, 1}, true));
    auto* legged = Box("Legged", {10, 3, 0}, {1, 1, 1}, true);
    auto* leg = legged->Add<engine::BoxCollider>();
    leg->center = {0, -1, 0};
    Frames(100);
    ASSERT_NEAR(legged->node().position().y, 1.5f, 0.06f);
    for (int i = 0; i < 8; i += 2) engine::Destroy(crates[static_cast<std::size_t>(i)]);
    engine::Destroy(leg);
    Frames(1);
    EXPECT_EQ(world->bodyCount(), 5u);
    Frames(80);
    for (int i = 1; i < 8; i += 2) {
        EXPECT_NEAR(crates[static_cast<std::size_t>(i)]->node().position().y, 0.5f, 0.02f) << i;
        EXPECT_NEAR(crates[static_cast<std::size_t>(i)]->node().position().x, -8.0f + 2 * i, 0.02f) << i;
    }
    EXPECT_NEAR(legged->node().position().y, 0.5f, 0.06f);
    auto* late = Box("Late", {-8, 3, 0}, {1, 1, 1}, true);
    Frames(100);
    EXPECT_NEAR(late->node().position().y, 0.5f, 0.06f);
    EXPECT_EQ(Rec(late).collisions, std::vector<std::string>{"Plane"});
}

}  // namespace
}  // namespace physics_test
