// Pieces carried along by their wagon are not placed one by one while nothing of their own changes: whatever
// does change on one of them (its box, its place, its switches, its parent) must still count from that very
// step, and a hit or a break-away must see the pose the piece really has.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

class RidingPiecesTest : public PhysicsTest {
protected:
    // A wagon at z = 10 with a 1 m box "Front" at its origin and one "Back" 1.5 m behind it.
    void SetUp() override {
        PhysicsTest::SetUp();
        wagon = scene->CreateObject("Wagon");
        wagon->node().SetPosition({0, 0, 10});
        front = Piece("Front", 0);
        back = Piece("Back", 1.5f);
    }
    engine::SceneObject* Piece(const char* name, float z) {
        engine::SceneObject* piece = Box(name, {0, 0, 0});
        piece->node().SetParent(&wagon->node(), false);
        piece->node().SetLocalPosition({0, 0, z});
        return piece;
    }
    // A floating body that nothing has pushed yet: its velocity entering a step is exactly zero, so what it
    // is told of a hit is the other side's velocity alone.
    engine::SceneObject* Floating(const char* name, Vec3 pos) {
        engine::SceneObject* o = Box(name, pos, {1, 1, 1}, true);
        Body(o).useGravity = false;
        return o;
    }

    engine::SceneObject* wagon = nullptr;
    engine::SceneObject* front = nullptr;
    engine::SceneObject* back = nullptr;
};

// Each change is made after the pieces have ridden a few steps; the wagon then slides into a trigger at the
// origin, which must meet the named piece with the wagon where that piece's box now reaches it.
TEST_F(RidingPiecesTest, AChangeToARidingPieceCountsFromTheStepItIsMade) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* met;  // the piece the trigger meets first, or nullptr for none in the whole slide
        float wagonZ;     // the wagon's z when its box first touches the trigger's face at z = 0.5
    };
    const Case cases[] = {
        {"nothing", [] {}, "Front", 1.0f},
        {"collider disabled", [this] { front->Get<engine::BoxCollider>()->enabled = false; }, "Back", -0.5f},
        {"object deactivated", [this] { front->SetActive(false); }, "Back", -0.5f},
        {"wagon deactivated", [this] { wagon->SetActive(false); }, nullptr, 0.0f},
        {"box grown",
         [this] {
             front->Get<engine::BoxCollider>()->size = {1, 1, 3};
         },
         "Front", 2.0f},
        {"centre moved",
         [this] {
             front->Get<engine::BoxCollider>()->center = {0, 0, 1};
         },
         "Front", 0.0f},
        {"piece scaled",
         [this] {
             front->node().SetLocalScale({1, 1, 3});
         },
         "Front", 2.0f},
        {"wagon scaled",
         [this] {
             wagon->node().SetLocalScale({1, 1, 2});
         },
         "Front", 1.5f},
        {"same place written again",
         [this] { front->node().SetLocalPosition(front->node().localPosition()); }, "Front", 1.0f},
        {"piece moved under the wagon",
         [this] {
             front->node().SetLocalPosition({0, 0, -1});
         },
         "Front", 2.0f},
        {"wagon put under an inactive train",
         [this] {
             engine::SceneObject* train = scene->CreateObject("Train");
             train->SetActive(false);
             wagon->node().SetParent(&train->node(), true);
         },
         nullptr, 0.0f},
        {"piece taken to another wagon",
         [this] {
             engine::SceneObject* other = scene->CreateObject("Other");
             other->node().SetPosition({5, 0, 10});
             front->node().SetParent(&other->node(), false);
         },
         "Back", -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        auto* cart = Box("Cart", {0, 0, 0}, {1, 1, 1}, false, true);
        Frames(4);
        c.change();
        for (int i = 0; i < 200 && Rec(cart).triggers.empty(); ++i) {
            wagon->node().Translate({0, 0, -0.25f});
            Frames(1);
        }
        if (!c.met) {
            EXPECT_TRUE(Rec(cart).triggers.empty());
            TearDown();
            continue;
        }
        ASSERT_EQ(Rec(cart).triggers, std::vector<std::string>{c.met});
        const float z = wagon->node().position().z;
        EXPECT_GE(z, c.wagonZ - 0.25f - 1e-4f);
        EXPECT_LE(z, c.wagonZ + 1e-4f);
        TearDown();
    }
}

// A wagon whose own body starts simulating after its pieces have ridden along for a while (nothing else
// about the hierarchy changes in that step): its box becomes the body's shape, so it falls and lands, and
// its pieces belong to it and never push it. Once it is kinematic again they ride as before.
TEST_F(RidingPiecesTest, PiecesUnderAWagonThatStartsSimulatingBelongToItsBody) {
    Ground();
    wagon->node().SetPosition({0, 2, 10});
    auto* hull = wagon->Add<engine::BoxCollider>();
    hull->size = {1, 1, 3};
    hull->center = {0, 0, 0.75f};  // overlaps both pieces
    wagon->Add<Recorder>();
    auto* body = wagon->Add<engine::Rigidbody>();
    body->isKinematic = true;
    Frames(4);
    body->isKinematic = false;
    Frames(60);
    EXPECT_EQ(Rec(wagon).collisions, std::vector<std::string>{"Plane"});
    EXPECT_NEAR(wagon->node().position().y, 0.5f, 0.05f);  // its box on the ground
    EXPECT_NEAR(wagon->node().position().z, 10.0f, 1e-3f) << "pushed by its own pieces";
    body->isKinematic = true;
    auto* cart = Box("Cart", {0, 0.6f, 0}, {1, 1, 1}, false, true);  // clear of the ground
    Frames(4);
    for (int i = 0; i < 200 && Rec(cart).triggers.size() < 2; ++i) {
        wagon->node().Translate({0, 0, -0.25f});
        Frames(1);
    }
    std::vector<std::string> met = Rec(cart).triggers;
    std::sort(met.begin(), met.end());
    EXPECT_EQ(met, (std::vector<std::string>{"Front", "Wagon"}));
}

// The velocity a riding piece hits with is worked out from its parent's last two poses; it must be exactly
// what its own node went through, through a turned, scaled wagon and an offset box.
TEST_F(RidingPiecesTest, ARidingPieceHitsWithTheVelocityItsNodeMoved) {
    wagon->node().SetRotation(engine::QuatFromEuler({0, 30, 0}));
    wagon->node().SetLocalScale({1.5f, 1, 0.75f});
    front->Get<engine::BoxCollider>()->center = {0.1f, 0, 0.2f};
    auto* crate = Floating("Crate", {0, 0, 0});
    Vec3 before(0), now(0);
    auto piecePos = [&] {
        const engine::Node& n = front->node();
        const engine::BoxCollider& c = *front->Get<engine::BoxCollider>();
        return n.position() + n.rotation() * (c.center * n.lossyScale());
    };
    Rec(crate).onCollision = [&](const engine::Collision&) { now = piecePos(); };
    Frames(3);
    for (int i = 0; i < 100 && Rec(crate).collisions.empty(); ++i) {
        before = piecePos();
        // Along a bend: the wagon slides and turns a little every step.
        wagon->node().Translate({0.02f, 0, -0.2f});
        wagon->node().SetRotation(wagon->node().rotation() * engine::QuatFromEuler({0, 0.5f, 0}));
        Frames(1);
    }
    ASSERT_EQ(Rec(crate).collisions, std::vector<std::string>{"Front"});
    const Vec3 moved = (now - before) / engine::Time::kFixedDeltaTime;
    const Vec3 told = -Rec(crate).lastCollision.relativeVelocity;
    EXPECT_EQ(told.x, moved.x);
    EXPECT_EQ(told.y, moved.y);
    EXPECT_EQ(told.z, moved.z);
}

// A piece of a wagon standing still hits with no velocity of its own, whether the wagon never moved or slid
// and then stopped: the crate hears exactly its own velocity.
TEST_F(RidingPiecesTest, APieceOfAStillWagonHitsWithNoVelocity) {
    for (const int slidSteps : {0, 5}) {
        SetUp();
        for (int i = 0; i < slidSteps; ++i) {
            wagon->node().Translate({0, 0, 0.2f});
            Frames(1);
        }
        Frames(2);
        const float face = front->node().position().z - 0.5f;
        auto* crate = Floating("Crate", {0, 0, face - 1.0f});
        Body(crate).velocity = {0, 0, 2};
        for (int i = 0; i < 60 && Rec(crate).collisions.empty(); ++i) Frames(1);
        SCOPED_TRACE(slidSteps);
        ASSERT_EQ(Rec(crate).collisions, std::vector<std::string>{"Front"});
        EXPECT_EQ(Rec(crate).lastCollision.relativeVelocity, Vec3(0, 0, 2));
        TearDown();
    }
}

// A piece that starts to move under its moving wagon leaves the group from where it stood the step before,
// however long it rode: its first step alone carries the wagon's motion and its own, no more.
TEST_F(RidingPiecesTest, APieceBreakingAwayFromAMovingWagonStartsWhereItStood) {
    for (int i = 0; i < 10; ++i) {
        wagon->node().Translate({0, 0, -0.2f});
        Frames(1);
    }
    // A body 0.25 m ahead of the front piece, met in the step the piece first moves on its own.
    const float face = front->node().position().z - 0.5f;
    auto* crate = Floating("Crate", {0, 0, face - 0.75f});
    wagon->node().Translate({0, 0, -0.2f});
    front->node().SetLocalPosition(front->node().localPosition() - Vec3(0, 0, 0.1f));
    Frames(1);
    ASSERT_EQ(Rec(crate).collisions, std::vector<std::string>{"Front"});
    EXPECT_NEAR(Rec(crate).lastCollision.relativeVelocity.z, 0.3f / engine::Time::kFixedDeltaTime, 1e-3f);
}

}  // namespace
}  // namespace physics_test
