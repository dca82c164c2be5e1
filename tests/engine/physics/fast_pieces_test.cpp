// Fast pieces and walls: whichever pieces run the swept test, none is pushed through a wall, thin or thick,
// and a thin wall that appears while a piece is already flying counts as soon as it is there.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

struct Throw {
    const char* label;
    float wallX;
    float wallThickness;
    float speed;     // along +x, toward the wall
    bool wallLater;  // the wall is made after the piece has flown a step
};

class FastPieces : public PhysicsTest, public ::testing::WithParamInterface<Throw> {};

TEST_P(FastPieces, APieceNeverPassesThroughAWall) {
    const Throw& t = GetParam();
    const float kWallX = t.wallX;
    auto* piece = Box("Piece", {0, 0, 0}, {0.3f, 0.3f, 0.3f}, true);
    Body(piece).useGravity = false;
    Body(piece).velocity = {t.speed, 0, 0};
    auto wall = [&] { Box("Wall", {kWallX, 0, 0}, {t.wallThickness, 4, 4}); };
    if (!t.wallLater) wall();
    Frames(1);
    if (t.wallLater) wall();
    Frames(60);
    // Still on its own side, touching the near face at most (the solver leaves a few mm of overlap).
    EXPECT_LT(piece->node().position().x, kWallX - 0.5f * t.wallThickness - 0.1f) << t.label;
    EXPECT_EQ(Rec(piece).collisions, std::vector<std::string>{"Wall"}) << t.label;
}

// 0.29 a step is under the piece's own size (0.3) but past half of it plus half a thin wall. Starting at 0,
// the piece stands 0.25 short of the thin wall's middle after ten steps, out of reach of its face, and one
// step more would take its centre past that middle: the throw a threshold set from the piece alone misses.
INSTANTIATE_TEST_SUITE_P(
    Throws, FastPieces,
    ::testing::Values(Throw{"thin wall, a bit faster than half the piece a step", 3.15f, 0.05f, 14.5f, false},
                      Throw{"thin wall, very fast", 3.15f, 0.05f, 40, false},
                      Throw{"thin wall made mid-flight", 3.15f, 0.05f, 14.5f, true},
                      Throw{"thick wall, slow enough for the discrete test", 3, 1, 12, false},
                      Throw{"thick wall, past its middle in a step", 3, 1, 60, false}));

}  // namespace
}  // namespace physics_test
