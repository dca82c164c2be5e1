// Pieces flying at walls that leave the world between two steps, in every way one can, sent off by game
// code in the frame (after its steps, so that a destroyed one is freed before the next step). The next step
// must not look at what they left behind (the swept test's contacts of the step before name them), and the
// walls hear the next piece thrown at them, once.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::SceneObject;
using engine::Vec3;
using Names = std::vector<std::string>;

struct Leaving {
    const char* name;
    std::function<void(SceneObject* piece)> go;
};

void PrintTo(const Leaving& c, std::ostream* os) {
    *os << c.name;
}

// Game code that sends its piece off in its Update of a given frame.
class SendOff : public engine::Behaviour {
public:
    int framesLeft = 0;
    std::function<void()> go;
    void Update() override {
        if (--framesLeft == 0) go();
    }
};

class LeavingPieces : public PhysicsTest, public ::testing::WithParamInterface<Leaving> {
protected:
    static constexpr int kLanes = 8;
    static constexpr float kLaneGap = 10;
    static constexpr float kSpeed = 40;  // fast enough for the swept test, through a wall's face in steps

    // A piece's box may stay where it went (when only its body does): the next flies above it.
    SceneObject* Throw(const std::string& name, int lane, float height) {
        SceneObject* piece =
            Box(name, {0, height, kLaneGap * static_cast<float>(lane)}, {0.3f, 0.3f, 0.3f}, true);
        Body(piece).useGravity = false;
        Body(piece).velocity = {kSpeed, 0, 0};
        return piece;
    }
};

TEST_P(LeavingPieces, WallsHearTheNextPieceOnce) {
    std::vector<SceneObject*> walls, pieces;
    for (int lane = 0; lane < kLanes; ++lane) {
        walls.push_back(Box("Wall", {3, 0, kLaneGap * static_cast<float>(lane)}, {1, 4, 4}));
        pieces.push_back(Throw("Piece", lane, 0));
    }
    // Lane k's piece goes in frame k + 1: some before they reach their wall, some as they meet it, some
    // after it has stopped them.
    std::vector<std::size_t> heardBefore(kLanes);
    for (int lane = 0; lane < kLanes; ++lane) {
        auto* sendOff = scene->CreateObject("SendOff")->Add<SendOff>();
        sendOff->framesLeft = lane + 1;
        sendOff->go = [&, lane] {
            heardBefore[lane] = Rec(walls[lane]).collisions.size();
            GetParam().go(pieces[lane]);
        };
    }
    Frames(kLanes);
    EXPECT_EQ(heardBefore.front(), 0u) << "the first piece goes in flight";
    EXPECT_EQ(heardBefore.back(), 1u) << "the last piece goes after its hit";
    Frames(30);
    for (int lane = 0; lane < kLanes; ++lane) {
        EXPECT_EQ(Rec(walls[lane]).collisions.size(), heardBefore[lane]) << "lane " << lane;
        Throw("Newcomer", lane, 1);
    }
    Frames(30);
    for (int lane = 0; lane < kLanes; ++lane) {
        Names expected(heardBefore[lane], "Piece");
        expected.push_back("Newcomer");
        EXPECT_EQ(Rec(walls[lane]).collisions, expected) << "lane " << lane;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, LeavingPieces,
    ::testing::Values(
        Leaving{"Destroyed", [](SceneObject* p) { engine::Destroy(p); }},
        Leaving{"BodyDestroyed", [](SceneObject* p) { engine::Destroy(p->Get<engine::Rigidbody>()); }},
        Leaving{"ColliderDestroyed", [](SceneObject* p) { engine::Destroy(p->Get<engine::BoxCollider>()); }},
        Leaving{"SwitchedOff", [](SceneObject* p) { p->SetActive(false); }},
        Leaving{"ColliderOff", [](SceneObject* p) { p->Get<engine::BoxCollider>()->enabled = false; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
