// Solid boxes on the children of one object (the pieces of a wagon) slide as one: each piece is still its
// own collider to what it meets, a piece that breaks away or goes leaves the others in place, and a piece
// that moves under its parent keeps pushing with its own motion.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

class WagonPiecesTest : public PhysicsTest {
protected:
    // A wagon at z = 10 whose pieces sit one behind the other along +z, each named and 1 m long.
    engine::SceneObject* Wagon(std::initializer_list<const char*> pieces) {
        engine::SceneObject* wagon = scene->CreateObject("Wagon");
        wagon->node().SetPosition({0, 0, 10});
        float z = 0;
        for (const char* name : pieces) {
            engine::SceneObject* piece = Box(name, {0, 0, 0});
            piece->node().SetParent(&wagon->node(), false);
            piece->node().SetLocalPosition({0, 0, z});
            z += 1.5f;
        }
        return wagon;
    }
    engine::SceneObject* Piece(engine::SceneObject* wagon, std::size_t i) {
        return &wagon->node().child(i)->object();
    }
    // Slides the wagon toward -z until the cart has heard `count` triggers, or the frames run out.
    void SlideUntil(engine::SceneObject* wagon, engine::SceneObject* cart, std::size_t count,
                    float step = 0.25f, int frames = 120) {
        for (int i = 0; i < frames && Rec(cart).triggers.size() < count; ++i) {
            wagon->node().Translate({0, 0, -step});
            Frames(1);
        }
    }
};

TEST_F(WagonPiecesTest, EachPieceEntersTheCartTriggerInTheStepItArrives) {
    auto* wagon = Wagon({"Front", "Middle", "Back"});
    auto* cart = Box("Cart", {0, 0, 0}, {1, 1, 1}, false, true);
    Frames(2);
    for (std::size_t piece = 0; piece < 3; ++piece) {
        SlideUntil(wagon, cart, piece + 1);
        ASSERT_EQ(Rec(cart).triggers.size(), piece + 1);
        EXPECT_EQ(Rec(cart).triggers.back(), Piece(wagon, piece)->name());
        // Met at a gap of zero (its near face at z = 0.5), not a step early or late.
        const float z = Piece(wagon, piece)->node().position().z;
        EXPECT_GE(z, 1.0f - 0.25f - 1e-4f) << Piece(wagon, piece)->name();
        EXPECT_LE(z, 1.0f + 1e-4f) << Piece(wagon, piece)->name();
        // The piece heard the cart too, and nothing else did.
        EXPECT_EQ(Rec(Piece(wagon, piece)).triggers, std::vector<std::string>{"Cart"});
    }
}

TEST_F(WagonPiecesTest, APieceHitsABodyWithItsOwnNameAndVelocity) {
    Ground();
    auto* wagon = Wagon({"Front", "Back"});
    wagon->node().SetPosition({0, 0.5f, 10});
    auto* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    Frames(30);
    ASSERT_EQ(Rec(crate).collisions, std::vector<std::string>{"Plane"});
    for (int i = 0; i < 60 && Rec(crate).collisions.size() < 2; ++i) {
        wagon->node().Translate({0, 0, -0.2f});
        Frames(1);
    }
    ASSERT_EQ(Rec(crate).collisions, (std::vector<std::string>{"Plane", "Front"}));
    const engine::Collision& c = Rec(crate).lastCollision;
    EXPECT_EQ(c.collider, Piece(wagon, 0)->Get<engine::BoxCollider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    // The crate stood still; the piece came at 0.2 m a step.
    EXPECT_NEAR(c.relativeVelocity.z, 0.2f / engine::Time::kFixedDeltaTime, 0.05f);
    EXPECT_EQ(Rec(Piece(wagon, 0)).collisions, std::vector<std::string>{"Crate"});
    // And it is pushed along ahead of the wagon.
    Frames(1);
    wagon->node().Translate({0, 0, -0.2f});
    Frames(5);
    EXPECT_LT(crate->node().position().z, -0.1f);
}

TEST_F(WagonPiecesTest, ATriggerBesideAPieceHearsTheOtherPiecesOnly) {
    auto* wagon = Wagon({"Front", "Back"});
    auto* sensor = Piece(wagon, 0)->Add<engine::BoxCollider>();
    sensor->isTrigger = true;
    sensor->size = {1, 1, 4};  // reaches over the back piece
    Frames(3);
    EXPECT_EQ(Rec(Piece(wagon, 0)).triggers, std::vector<std::string>{"Back"});
    EXPECT_EQ(Rec(Piece(wagon, 1)).triggers, std::vector<std::string>{"Front"});
}

TEST_F(WagonPiecesTest, BreakingUpAndLosingPiecesLeavesTheRestSliding) {
    Ground()->node().SetPosition({0, -2.5f, 0});  // well below the wagon: what falls lies out of its way
    auto* wagon = Wagon({"Front", "Middle", "Back"});
    auto* cart = Box("Cart", {0, 0, 0}, {1, 1, 1}, false, true);
    Frames(2);
    // The front piece breaks away and falls; the middle one is gone.
    Piece(wagon, 0)->Add<engine::Rigidbody>();
    engine::Destroy(Piece(wagon, 1));
    Frames(1);
    auto* front = Piece(wagon, 0);
    front->node().SetParent(nullptr, true);
    Frames(40);
    EXPECT_NEAR(front->node().position().y, -1.5f, 0.05f);
    EXPECT_EQ(Rec(front).collisions, std::vector<std::string>{"Plane"});
    // The back piece still slides with the wagon and meets the cart where its box is.
    SlideUntil(wagon, cart, 1);
    EXPECT_EQ(Rec(cart).triggers, std::vector<std::string>{"Back"});
    EXPECT_NEAR(Piece(wagon, 0)->node().position().z, 1.0f, 0.25f + 1e-4f);
    // A box grown on it is met at its new size.
    Rec(cart).triggers.clear();
    wagon->node().Translate({0, 0, 5});
    Frames(2);
    Piece(wagon, 0)->Get<engine::BoxCollider>()->size = {1, 1, 3};
    SlideUntil(wagon, cart, 1);
    EXPECT_EQ(Rec(cart).triggers, std::vector<std::string>{"Back"});
    EXPECT_NEAR(Piece(wagon, 0)->node().position().z, 2.0f, 0.25f + 1e-4f);
}

TEST_F(WagonPiecesTest, APieceMovingUnderItsParentPushesWithItsOwnMotion) {
    Ground();
    auto* wagon = Wagon({"Slider", "Still"});
    wagon->node().SetPosition({0, 0.5f, 3});
    auto* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    Frames(30);
    auto* slider = Piece(wagon, 0);
    for (int i = 0; i < 40 && Rec(crate).collisions.size() < 2; ++i) {
        slider->node().SetLocalPosition(slider->node().localPosition() - Vec3(0, 0, 0.1f));
        Frames(1);
    }
    ASSERT_EQ(Rec(crate).collisions, (std::vector<std::string>{"Plane", "Slider"}));
    EXPECT_NEAR(Rec(crate).lastCollision.relativeVelocity.z, 0.1f / engine::Time::kFixedDeltaTime, 0.05f);
}

}  // namespace
}  // namespace physics_test
