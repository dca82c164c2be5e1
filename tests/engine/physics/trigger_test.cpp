// Trigger enters: kinematic and static colliders entering a trigger, staying, leaving and coming back,
// colliders that start disabled, and triggers that follow a parent moved by game code.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

struct MoverCase {
    const char* name;
    bool moveTrigger;  // else the solid box moves onto a still trigger
};

void PrintTo(const MoverCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerMoves : public PhysicsTest, public ::testing::WithParamInterface<MoverCase> {};

TEST_P(TriggerMoves, EntersOnceStaysQuietAndEntersAgainAfterLeaving) {
    auto* cart = Box("Cart", {0, 0, 0}, {1, 1, 2}, false, true);
    auto* wagon = Box("BaseEnemy", {6, 0, 0}, {2, 1, 1});
    engine::SceneObject* mover = GetParam().moveTrigger ? cart : wagon;
    const Vec3 away = GetParam().moveTrigger ? Vec3(-6, 0, 0) : Vec3(6, 0, 0);
    const Vec3 onto = GetParam().moveTrigger ? Vec3(5.6f, 0, 0) : Vec3(0.4f, 0, 0);
    mover->node().SetPosition(away);
    Frames(3);
    EXPECT_TRUE(Rec(cart).triggers.empty());

    // Slide onto the other in steps; the enter comes in the step of first overlap.
    for (int i = 0; i < 40; ++i) {
        mover->node().SetPosition(glm::mix(away, onto, (i + 1) / 40.0f));
        Frames(1);
    }
    EXPECT_EQ(Rec(cart).triggers, std::vector<std::string>{"BaseEnemy"});
    EXPECT_EQ(Rec(wagon).triggers, std::vector<std::string>{"Cart"});
    EXPECT_TRUE(Rec(cart).collisions.empty());

    // Staying, even while moving inside, reports nothing more.
    for (int i = 0; i < 20; ++i) {
        mover->node().Translate({i % 2 ? 0.05f : -0.05f, 0, 0});
        Frames(1);
    }
    EXPECT_EQ(Rec(cart).triggers.size(), 1u);

    mover->node().SetPosition(away);
    Frames(3);
    EXPECT_EQ(Rec(cart).triggers.size(), 1u);
    mover->node().SetPosition(onto);
    Frames(1);
    EXPECT_EQ(Rec(cart).triggers, (std::vector<std::string>{"BaseEnemy", "BaseEnemy"}));
    EXPECT_EQ(Rec(wagon).triggers, (std::vector<std::string>{"Cart", "Cart"}));
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerMoves,
                         ::testing::Values(MoverCase{"TriggerOntoStillBox", true},
                                           MoverCase{"BoxOntoStillTrigger", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, StillTriggerSeesStaticColliderItWasPlacedOn) {
    auto* plane = Ground();
    auto* cart = Box("Cart", {0, 0.4f, 0}, {1, 1, 1}, false, true);
    Frames(1);
    EXPECT_EQ(Rec(cart).triggers, std::vector<std::string>{"Plane"});
    EXPECT_EQ(Rec(plane).triggers, std::vector<std::string>{"Cart"});
    Frames(50);
    EXPECT_EQ(Rec(cart).triggers.size(), 1u);
}

TEST_F(PhysicsTest, DisabledColliderReportsNothingUntilEnabled) {
    auto* cart = Box("Cart", {0, 0, 0}, {1, 1, 2}, false, true);
    auto* slot = Box("BaseEnemy", {0.5f, 0, 0}, {2, 1, 1});
    auto* col = slot->Get<engine::BoxCollider>();
    col->enabled = false;
    Frames(10);
    EXPECT_TRUE(Rec(cart).triggers.empty());

    col->enabled = true;
    Frames(1);
    EXPECT_EQ(Rec(cart).triggers, std::vector<std::string>{"BaseEnemy"});

    // Off and on again while overlapping is a new enter; so is an object switched off and on.
    col->enabled = false;
    Frames(2);
    col->enabled = true;
    Frames(1);
    EXPECT_EQ(Rec(cart).triggers.size(), 2u);
    slot->SetActive(false);
    Frames(2);
    EXPECT_EQ(Rec(cart).triggers.size(), 2u);
    slot->SetActive(true);
    Frames(1);
    EXPECT_EQ(Rec(cart).triggers.size(), 3u);
}

TEST_F(PhysicsTest, DisabledTriggerSeesNothing) {
    auto* cart = Box("Cart", {0, 0, 0}, {1, 1, 1}, false, true);
    cart->Get<engine::BoxCollider>()->enabled = false;
    Box("BaseEnemy", {0, 0, 0});
    Frames(5);
    EXPECT_TRUE(Rec(cart).triggers.empty());
}

TEST_F(PhysicsTest, ColliderFollowsNodeMovedThroughItsParent) {
    auto* rail = scene->CreateObject("Rail");
    auto* slot = Box("BaseEnemy", {0, 0, 0});
    slot->node().SetParent(&rail->node(), true);
    slot->node().SetLocalPosition({0, 0, 10});
    auto* cart = Box("Cart", {0, 0, 0}, {1, 1, 1}, false, true);
    Frames(2);
    EXPECT_TRUE(Rec(cart).triggers.empty());
    for (int i = 0; i < 20 && Rec(cart).triggers.empty(); ++i) {
        rail->node().Translate({0, 0, -0.5f});  // the world scrolls toward the cart
        Frames(1);
    }
    EXPECT_EQ(Rec(cart).triggers, std::vector<std::string>{"BaseEnemy"});
    // Reported in the step the boxes first meet (a gap of zero at z = 1), not a step early or late.
    EXPECT_GE(slot->node().position().z, 0.5f - 1e-4f);
    EXPECT_LE(slot->node().position().z, 1.0f + 1e-4f);
}

TEST_F(PhysicsTest, FallingBodyEntersTriggerAndFallsOnThrough) {
    auto* cart = Box("Cart", {0, 0, 0}, {2, 1, 2}, false, true);
    auto* piece = Box("wheel", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, true);
    Frames(60);
    EXPECT_EQ(Rec(cart).triggers, std::vector<std::string>{"wheel"});
    EXPECT_EQ(Rec(piece).triggers, std::vector<std::string>{"Cart"});
    EXPECT_LT(piece->node().position().y, -1.0f);  // triggers push nothing
}

}  // namespace
}  // namespace physics_test
