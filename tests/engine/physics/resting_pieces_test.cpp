// Where thrown pieces end up: a broken wagon's pieces (planks, wheels, small cubes, boxes off their body's
// origin) thrown onto the ground and onto each other must come to lie on what they landed on, neither sunk
// into it nor hovering, and a piece resting on a sliding rail goes along with it. The solver's passes per
// step are what keeps a resting contact where it belongs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

struct ThrownPiece {
    const char* name;
    Vec3 size, center;  // the box and its place on the body (off the origin makes a compound)
    Vec3 throwAt, spin;
};

// The lowest point of a piece's box in the world.
float Lowest(engine::SceneObject* o) {
    const engine::BoxCollider& c = *o->Get<engine::BoxCollider>();
    const engine::Node& n = o->node();
    float lowest = INFINITY;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = c.center + 0.5f * c.size * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        lowest = std::min(lowest, (n.position() + n.rotation() * corner).y);
    }
    return lowest;
}

class RestingPiecesTest : public PhysicsTest {
protected:
    engine::SceneObject* Throw(const ThrownPiece& p, Vec3 from) {
        engine::SceneObject* o = Box(p.name, from, p.size, true);
        o->Get<engine::BoxCollider>()->center = p.center;
        Body(o).velocity = p.throwAt;
        Body(o).angularVelocity = p.spin;
        return o;
    }
};

const ThrownPiece kPieces[] = {
    {"plank", {1.2f, 0.1f, 0.4f}, {0, 0, 0}, {2, 3, -1}, {4, 0, 1}},
    {"wheel", {0.145f, 0.5f, 0.5f}, {0, 0, 0}, {-1, 2, 3}, {8, 0, 0}},
    {"bomb", {0.3f, 0.3f, 0.3f}, {0, 0, 0}, {0, 5, 0}, {0, 3, 3}},
    {"side", {0.08f, 0.5f, 1.24f}, {0.46f, 0.72f, 0}, {1, 4, 0}, {0, 2, 6}},
    {"floor", {0.96f, 0.14f, 1.24f}, {0, 0.42f, 0}, {-2, 1, -2}, {1, 1, 0}},
};

// Each piece alone, thrown up and spinning: after 5 s it lies still on the ground's top (y = 0).
TEST_F(RestingPiecesTest, AThrownPieceComesToLieOnTheGround) {
    for (const ThrownPiece& p : kPieces) {
        SetUp();
        Ground();
        engine::SceneObject* o = Throw(p, {0, 1.5f, 0});
        Frames(250);
        SCOPED_TRACE(p.name);
        EXPECT_NEAR(Lowest(o), 0.0f, 0.01f);
        EXPECT_LT(glm::length(Body(o).velocity), 0.05f);
        TearDown();
    }
}

// A wagon's worth of pieces dropped in a heap onto each other: none sinks into the ground or into another,
// and the heap settles (no piece is still moving faster than a few centimetres a second).
TEST_F(RestingPiecesTest, AHeapOfPiecesSettlesWithoutSinking) {
    Ground();
    std::vector<engine::SceneObject*> heap;
    int i = 0;
    for (const ThrownPiece& p : kPieces) {
        ThrownPiece dropped = p;
        dropped.throwAt = {0, 0, 0};
        heap.push_back(
            Throw(dropped, {0.1f * static_cast<float>(i), 0.6f + 0.7f * static_cast<float>(i), 0}));
        ++i;
    }
    Frames(300);
    float highest = 0;
    for (engine::SceneObject* o : heap) {
        SCOPED_TRACE(o->name());
        EXPECT_GT(Lowest(o), -0.01f);
        EXPECT_LT(glm::length(Body(o).velocity), 0.05f);
        highest = std::max(highest, Lowest(o));
    }
    EXPECT_GT(highest, 0.05f) << "some piece rests on another, not all side by side on the ground";
}

// A piece resting on a rail that starts to slide sideways under it is brought up to the rail's speed and
// then rides along on top of it without slipping.
TEST_F(RestingPiecesTest, APieceOnASlidingRailGoesAlongOnTop) {
    Ground();
    engine::SceneObject* rail = Box("Rail", {0, 0.1f, 0}, {6, 0.2f, 1});
    engine::SceneObject* piece =
        Throw({"bomb", {0.3f, 0.3f, 0.3f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0.5f, 0});
    Frames(60);  // lands and settles on the still rail
    const float speed = 1.5f;
    auto slide = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            rail->node().Translate({speed * engine::Time::kFixedDeltaTime, 0, 0});
            Frames(1);
        }
        return piece->node().position().x - rail->node().position().x;
    };
    const float behind = slide(60);  // friction has brought it up to the rail's speed
    const float later = slide(30);
    EXPECT_NEAR(Body(piece).velocity.x, speed, 0.05f);
    EXPECT_NEAR(later, behind, 0.01f) << "it slips on the rail";
    EXPECT_NEAR(Lowest(piece), 0.2f, 0.01f);
}

}  // namespace
}  // namespace physics_test
