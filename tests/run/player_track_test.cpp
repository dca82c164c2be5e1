// The player's track: fifteen pieces laid behind the scene's piece, spacing kept at boost speed, a piece
// jumps to the front at most once per frame, and the belt stands still in a frozen run.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/run/stage_fixture.h"

namespace {

class PlayerTrack : public runtest::StageFixture {
protected:
    std::vector<float> SortedZ() const {
        std::vector<float> z;
        for (const engine::Node* p : stage->playerRailRoad) z.push_back(p->localPosition().z);
        std::sort(z.begin(), z.end());
        return z;
    }
};

TEST_F(PlayerTrack, FourteenCopiesAreLaidBehindTheFirstPiece) {
    ASSERT_EQ(stage->playerRailRoad.size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) {
        const engine::Node* piece = stage->playerRailRoad[i];
        EXPECT_EQ(piece->parent(), stage->railForPlayerParent);
        EXPECT_EQ(piece->object().name(), "TrackPiece");
        const engine::SceneObject* sleeper = piece->object().FindChild("Sleeper");
        ASSERT_NE(sleeper, nullptr);
        const auto* renderer = sleeper->Get<engine::MeshRenderer>();
        const auto* original =
            stage->playerRailRoad[0]->object().FindChild("Sleeper")->Get<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->mesh, original->mesh);
        EXPECT_EQ(renderer->material(), original->material());
        EXPECT_NEAR(piece->localPosition().z, -5.2f * static_cast<float>(i), 1e-4f);
    }
}

TEST_F(PlayerTrack, SpacingStaysAtBoostSpeedAndEachPieceMovesOncePerFrame) {
    StageControl::PLAYER_SPEED = 50;  // the boost speed; the menu leaves the speed alone
    const float step = 50 * runtest::kFrame;
    for (int frame = 0; frame < 45 * 4; ++frame) {
        std::vector<float> before;
        for (const engine::Node* p : stage->playerRailRoad) before.push_back(p->localPosition().z);
        Frames(1);
        EXPECT_NEAR(stage->prrdiv.z, -step, 1e-5f);
        for (std::size_t i = 0; i < before.size(); ++i) {
            const float z = stage->playerRailRoad[i]->localPosition().z;
            const float moved = z - before[i];
            const bool scrolled = std::abs(moved + step) < 1e-3f;
            const bool jumped = std::abs(moved + step - 78.0f) < 1e-3f;
            EXPECT_TRUE(scrolled || jumped) << "frame " << frame << " piece " << i << " moved " << moved;
            EXPECT_GT(z, -28.0f);
            EXPECT_LE(z, 50.0f);
        }
        const std::vector<float> z = SortedZ();
        for (std::size_t i = 1; i < z.size(); ++i)
            EXPECT_NEAR(z[i] - z[i - 1], 5.2f, 2e-3f) << "frame " << frame;
    }
}

TEST_F(PlayerTrack, AFrameLongerThanTheBeltMovesAPieceToTheFrontOnlyOnce) {
    StageControl::PLAYER_SPEED = 300;  // 100 units in a clamped frame of 1/3 s
    engine::Node* piece = stage->playerRailRoad[0];
    scene.Frame(1.0f / 3.0f);
    EXPECT_NEAR(piece->localPosition().z, -100.0f + 78.0f, 1e-3f);  // below the back edge, moved once
    scene.Frame(1.0f / 3.0f);
    EXPECT_NEAR(piece->localPosition().z, -22.0f - 100.0f + 78.0f, 1e-3f);
    EXPECT_EQ(piece->localPosition().x, 0.0f);
}

TEST_F(PlayerTrack, TheBeltRollsAtMenuSpeedAndStandsStillWhileFrozen) {
    stage->GoToMenu();
    EXPECT_FLOAT_EQ(StageControl::PLAYER_SPEED, 5.0f);
    const float z0 = stage->playerRailRoad[1]->localPosition().z;
    Frames(45);
    EXPECT_NEAR(stage->playerRailRoad[1]->localPosition().z, z0 - 5.0f, 1e-3f);
    EXPECT_TRUE(stage->PauseGame());  // the menu pauses as well
    const float z1 = stage->playerRailRoad[1]->localPosition().z;
    Frames(45);
    EXPECT_EQ(stage->playerRailRoad[1]->localPosition().z, z1);
    EXPECT_TRUE(stage->ResumeGame());
}

TEST_F(PlayerTrack, InWaitOnlyTheBeltMoves) {
    stage->state = GameState::WAIT;
    StageControl::PLAYER_SPEED = 25;
    const float z0 = stage->playerRailRoad[1]->localPosition().z;
    Frames(450);  // ten seconds: a menu would have sent rails by now
    EXPECT_EQ(LiveRails(), 0);
    EXPECT_EQ(stage->railPopupStack, 0.0f);
    EXPECT_NE(stage->playerRailRoad[1]->localPosition().z, z0);
}

}  // namespace
