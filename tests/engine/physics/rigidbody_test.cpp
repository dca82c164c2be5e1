// Rigidbody: forces in world and own axes, every force mode, constraints, bodies added at run time to
// objects that already have colliders, re-parenting, interpolation.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::Vec3;

struct ForceCase {
    const char* name;
    ForceMode mode;
    bool relative;
    Vec3 push;
    Vec3 velocity;  // expected after one step, mass 2, body turned 90 degrees about y
};

void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.name;
}

class Forces : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(Forces, ChangeVelocityOnceAlongTheRightAxes) {
    const ForceCase& k = GetParam();
    auto* o = Box("Piece", {0, 5, 0}, {1, 1, 1}, true);
    o->node().SetEulerAngles({0, 90, 0});  // own +z is world +x
    auto& rb = Body(o);
    rb.mass = 2;
    rb.useGravity = false;
    if (k.relative) {
        rb.AddRelativeForce(k.push, k.mode);
    } else {
        rb.AddForce(k.push, k.mode);
    }
    Frames(1);
    EXPECT_NEAR(rb.velocity.x, k.velocity.x, 1e-4f);
    EXPECT_NEAR(rb.velocity.y, k.velocity.y, 1e-4f);
    EXPECT_NEAR(rb.velocity.z, k.velocity.z, 1e-4f);
    Frames(10);  // applied once: no gravity, nothing else changes the velocity
    EXPECT_NEAR(glm::length(rb.velocity - k.velocity), 0.0f, 1e-4f);
    const Vec3 moved = o->node().position() - Vec3(0, 5, 0);
    EXPECT_NEAR(glm::length(moved - k.velocity * 11.0f * engine::Time::kFixedDeltaTime), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Forces,
    ::testing::Values(
        ForceCase{"RelativeImpulse", ForceMode::Impulse, true, {0, 0, 4}, {2, 0, 0}},
        ForceCase{"WorldImpulse", ForceMode::Impulse, false, {0, 0, 4}, {0, 0, 2}},
        ForceCase{"RelativeForceOverOneStep", ForceMode::Force, true, {0, 0, 10}, {0.1f, 0, 0}},
        ForceCase{"WorldForceOverOneStep", ForceMode::Force, false, {0, 10, 0}, {0, 0.1f, 0}},
        ForceCase{"VelocityChangeIgnoresMass", ForceMode::VelocityChange, true, {0, 0, 3}, {3, 0, 0}},
        ForceCase{"AccelerationIgnoresMass", ForceMode::Acceleration, false, {5, 0, 0}, {0.1f, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ImpulseWakesSleepingBody) {
    Ground();
    auto* o = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    Frames(200);
    ASSERT_TRUE(Body(o).IsSleeping());
    Body(o).AddForce({0, 5, 0}, ForceMode::Impulse);
    Frames(1);
    EXPECT_FALSE(Body(o).IsSleeping());
    EXPECT_GT(o->node().position().y, 0.55f);
}

TEST_F(PhysicsTest, VelocityAndAngularVelocitySetByGameCodeAreUsed) {
    auto* o = Box("wheel", {0, 0, 0}, {1, 1, 1}, true);
    auto& rb = Body(o);
    rb.useGravity = false;
    rb.velocity = {0, 0, 3};
    rb.angularVelocity = {3, 0, 0};  // radians per second
    Frames(50);                      // one second
    EXPECT_NEAR(o->node().position().z, 3.0f, 1e-3f);
    EXPECT_NEAR(rb.angularVelocity.x, 3.0f * std::pow(1.0f - 0.02f * 0.05f, 50.0f), 0.02f);  // light damping
    EXPECT_GT(std::abs(glm::angle(o->node().rotation())), 1.0f);
}

TEST_F(PhysicsTest, ConstraintsFreezeAxes) {
    auto* o = Box("Piece", {0, 5, 0}, {1, 1, 1}, true);
    auto& rb = Body(o);
    rb.constraints = engine::kFreezePositionY | engine::kFreezeRotation;
    rb.velocity = {1, 0, 0};
    rb.angularVelocity = {0, 2, 0};
    Frames(25);
    EXPECT_NEAR(o->node().position().y, 5.0f, 1e-5f);  // gravity has no hold on a frozen axis
    EXPECT_NEAR(o->node().position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(glm::angle(o->node().rotation()), 0.0f, 1e-4f);
    rb.constraints = engine::kConstraintNone;  // cleared later: it falls
    Frames(10);
    EXPECT_LT(o->node().position().y, 4.9f);
}

TEST_F(PhysicsTest, BodyAddedAtRunTimeTakesOverColliderAndKeepsWorldPoseWhenReparented) {
    auto* plane = Ground();
    auto* model = scene->CreateObject("Wagon");
    model->node().SetPosition({3, 2, 4});
    model->node().SetEulerAngles({0, 30, 0});
    auto* piece = Box("wheel", {0, 0, 0});
    piece->node().SetParent(&model->node(), false);
    piece->node().SetLocalPosition({1, 0, 0});
    auto* wreckage = scene->CreateObject("Wreckage");
    wreckage->node().SetPosition({-10, 0, 0});
    Frames(3);  // a kinematic part of the model until now
    const Vec3 start = piece->node().position();

    auto* rb = piece->Add<engine::Rigidbody>();
    rb->velocity = {0, 0, 1};
    piece->node().SetParent(&wreckage->node(), true);
    EXPECT_NEAR(glm::length(piece->node().position() - start), 0.0f, 1e-4f);
    Frames(1);
    // It fell from where it was, not from where its new parent is.
    const Vec3 now = piece->node().position();
    EXPECT_NEAR(now.x, start.x, 1e-3f);
    EXPECT_NEAR(now.z, start.z + 0.02f, 1e-3f);
    EXPECT_LT(now.y, start.y);
    Frames(150);
    EXPECT_EQ(Rec(piece).collisions, std::vector<std::string>{"Plane"});
    EXPECT_NEAR(piece->node().position().y, 0.5f, 0.06f);
    EXPECT_EQ(Rec(plane).collisions, std::vector<std::string>{"wheel"});
}

TEST_F(PhysicsTest, KinematicBodyFollowsNodeAndSwitchingBackSimulates) {
    auto* o = Box("Piece", {0, 5, 0}, {1, 1, 1}, true);
    auto& rb = Body(o);
    rb.isKinematic = true;
    Frames(20);
    EXPECT_EQ(o->node().position(), Vec3(0, 5, 0));
    o->node().SetPosition({1, 6, 0});
    Frames(5);
    EXPECT_EQ(o->node().position(), Vec3(1, 6, 0));
    rb.isKinematic = false;
    Frames(5);
    EXPECT_LT(o->node().position().y, 6.0f);
    EXPECT_NEAR(o->node().position().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, NodeMovedByGameCodeTeleportsDynamicBody) {
    auto* o = Box("Piece", {0, 5, 0}, {1, 1, 1}, true);
    Frames(10);
    o->node().SetPosition({7, 20, 0});
    Frames(1);
    EXPECT_NEAR(o->node().position().x, 7.0f, 1e-4f);
    EXPECT_GT(o->node().position().y, 19.0f);
}

TEST_F(PhysicsTest, InterpolationPlacesNodeBetweenTheLastTwoSteps) {
    auto* o = Box("Piece", {0, 0, 0}, {1, 1, 1}, true);
    auto& rb = Body(o);
    rb.useGravity = false;
    rb.velocity = {1, 0, 0};
    rb.interpolation = engine::RigidbodyInterpolation::Interpolate;
    Frames(4);  // four steps, the body at x = 0.08; drawn at the step before, nothing carried over
    EXPECT_NEAR(o->node().position().x, 0.06f, 1e-4f);
    Frames(1, 0.01f);  // half a step: no step, drawn halfway between x = 0.06 and 0.08
    EXPECT_EQ(world->stepCount(), 4u);
    EXPECT_NEAR(o->node().position().x, 0.07f, 1e-4f);
    Frames(1, 0.02f);  // one step (x = 0.1), half a step carried over
    EXPECT_NEAR(o->node().position().x, 0.09f, 1e-4f);
}

}  // namespace
}  // namespace physics_test
