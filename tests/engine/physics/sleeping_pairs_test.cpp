// A still trigger over a still wagon: both go to sleep, and the simulation leaves their contact points
// alone. The pair keeps touching through that without a new enter, and enters again as it should once one
// side wakes and leaves, or a piece goes and another takes its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::SceneObject;
using engine::Vec3;
using Names = std::vector<std::string>;

Names Sorted(Names v) {
    std::sort(v.begin(), v.end());
    return v;
}

class SleepingPairsTest : public PhysicsTest {
protected:
    // A wagon whose three pieces lie inside a long still trigger, both at rest from the first step.
    void SetUp() override {
        PhysicsTest::SetUp();
        cart = Box("Cart", {0, 0, 0}, {1.5f, 1.5f, 6}, false, true);
        wagon = scene->CreateObject("Wagon");
        float z = -1.5f;
        for (const char* name : {"Front", "Middle", "Back"}) {
            AddPiece(name, z);
            z += 1.5f;
        }
        Frames(1);
    }
    SceneObject* AddPiece(const std::string& name, float z) {
        SceneObject* piece = Box(name, {0, 0, 0});
        piece->node().SetParent(&wagon->node(), false);
        piece->node().SetLocalPosition({0, 0, z});
        return piece;
    }
    SceneObject* Piece(const std::string& name) {
        for (std::size_t i = 0; i < wagon->node().childCount(); ++i) {
            SceneObject& o = wagon->node().child(i)->object();
            if (o.name() == name) return &o;
        }
        return nullptr;
    }
    Names CartHeardSince(std::size_t from) const {
        const Names& t = Rec(cart).triggers;
        return Sorted(Names(t.begin() + static_cast<std::ptrdiff_t>(std::min(from, t.size())), t.end()));
    }

    SceneObject* cart = nullptr;
    SceneObject* wagon = nullptr;
};

TEST_F(SleepingPairsTest, AsleepTheyStayTouchingAndEnterNoMore) {
    EXPECT_EQ(Sorted(Rec(cart).triggers), (Names{"Back", "Front", "Middle"}));
    // Long enough for both sides to fall asleep and stay so, in frames of one and of two steps.
    Frames(60);
    Frames(30, 2 * engine::Time::kFixedDeltaTime);
    EXPECT_EQ(Rec(cart).triggers.size(), 3u);
    for (const char* name : {"Front", "Middle", "Back"})
        EXPECT_EQ(Rec(Piece(name)).triggers, Names{"Cart"}) << name;
}

struct WakeCase {
    const char* name;
    std::function<void(SceneObject* cart, SceneObject* wagon)> disturb;  // then a few frames pass
    std::function<void(SceneObject* cart, SceneObject* wagon)> undo;     // back where it was (or null)
    Names entersAfter;                                                   // what the cart hears from then on
};

void PrintTo(const WakeCase& c, std::ostream* os) {
    *os << c.name;
}

class SleepingPairWakes : public SleepingPairsTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(SleepingPairWakes, EntersAgainOnlyAfterLeaving) {
    Frames(30);  // asleep
    const std::size_t before = Rec(cart).triggers.size();
    GetParam().disturb(cart, wagon);
    Frames(3);
    if (GetParam().undo) {
        GetParam().undo(cart, wagon);
        Frames(3);
    }
    Frames(30);  // asleep again
    EXPECT_EQ(CartHeardSince(before), GetParam().entersAfter);
}

engine::BoxCollider& MiddleCollider(SceneObject* wagon) {
    return *wagon->node().child(1)->object().Get<engine::BoxCollider>();
}

const Vec3 kNudge{0.05f, 0, 0};
const Vec3 kAway{8, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Physics, SleepingPairWakes,
    ::testing::Values(
        WakeCase{"WagonNudgedInside",
                 [](SceneObject*, SceneObject* w) { w->node().Translate(kNudge); },
                 [](SceneObject*, SceneObject* w) { w->node().Translate(-kNudge); },
                 {}},
        WakeCase{"CartNudgedInside",
                 [](SceneObject* c, SceneObject*) { c->node().Translate(kNudge); },
                 [](SceneObject* c, SceneObject*) { c->node().Translate(-kNudge); },
                 {}},
        WakeCase{"WagonLeavesAndComesBack",
                 [](SceneObject*, SceneObject* w) { w->node().Translate(kAway); },
                 [](SceneObject*, SceneObject* w) { w->node().Translate(-kAway); },
                 {"Back", "Front", "Middle"}},
        WakeCase{"CartLeavesAndComesBack",
                 [](SceneObject* c, SceneObject*) { c->node().Translate(kAway); },
                 [](SceneObject* c, SceneObject*) { c->node().Translate(-kAway); },
                 {"Back", "Front", "Middle"}},
        WakeCase{"WagonLeavesForGood",
                 [](SceneObject*, SceneObject* w) { w->node().Translate(kAway); },
                 nullptr,
                 {}},
        // Leaving the world and coming back, the pairs go and are made anew.
        WakeCase{"WagonSwitchedOffAndOn",
                 [](SceneObject*, SceneObject* w) { w->SetActive(false); },
                 [](SceneObject*, SceneObject* w) { w->SetActive(true); },
                 {"Back", "Front", "Middle"}},
        WakeCase{"PieceColliderOffAndOn",
                 [](SceneObject*, SceneObject* w) { MiddleCollider(w).enabled = false; },
                 [](SceneObject*, SceneObject* w) { MiddleCollider(w).enabled = true; },
                 {"Middle"}},
        WakeCase{"CartColliderOffAndOn",
                 [](SceneObject* c, SceneObject*) { c->Get<engine::BoxCollider>()->enabled = false; },
                 [](SceneObject* c, SceneObject*) { c->Get<engine::BoxCollider>()->enabled = true; },
                 {"Back", "Front", "Middle"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A box asleep on the ground, then thrown up: it leaves the ground and lands again, one more enter, whether
// the hop is small enough that the two stay paired in the broadphase or not.
class SleepingBoxHops : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(SleepingBoxHops, LandingAgainIsANewEnter) {
    Ground();
    auto* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    Frames(200);
    ASSERT_TRUE(Body(crate).IsSleeping());
    ASSERT_EQ(Rec(crate).collisions, Names{"Plane"});
    Body(crate).velocity = {0, GetParam(), 0};
    float highest = 0;
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        highest = std::max(highest, crate->node().position().y - 0.5f);
    }
    EXPECT_GT(highest, 0.02f) << "beyond where resting points let go";
    EXPECT_EQ(Rec(crate).collisions, (Names{"Plane", "Plane"}));
    Frames(200);
    EXPECT_TRUE(Body(crate).IsSleeping());
    EXPECT_EQ(Rec(crate).collisions.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Physics, SleepingBoxHops, ::testing::Values(0.8f, 3.0f));

TEST_F(SleepingPairsTest, APieceGoneAndAnotherInItsPlaceIsHeardByItsOwnName) {
    Frames(30);  // asleep
    engine::Destroy(Piece("Middle"));
    Frames(30);
    EXPECT_EQ(CartHeardSince(3), Names{}) << "the pieces left enter no more";
    // The newcomer may take the gone piece's slot: it is heard as itself, once.
    SceneObject* spare = AddPiece("Spare", 0);
    Frames(30);
    EXPECT_EQ(CartHeardSince(3), Names{"Spare"});
    EXPECT_EQ(Rec(spare).triggers, Names{"Cart"});
    // The trigger gone too: the pieces hear nothing more, and a new trigger is heard by all of them.
    engine::Destroy(cart);
    Frames(5);
    SceneObject* gate = Box("Gate", {0, 0, 0}, {1.5f, 1.5f, 6}, false, true);
    Frames(30);
    EXPECT_EQ(Sorted(Rec(gate).triggers), (Names{"Back", "Front", "Spare"}));
    EXPECT_EQ(Rec(Piece("Front")).triggers, (Names{"Cart", "Gate"}));
}

}  // namespace
}  // namespace physics_test
