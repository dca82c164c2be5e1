// The booster: the flame shows, its texture scrolls one height per second of frame time for the boost's
// length, then it goes out. A second boost meanwhile runs a second scroll; the first one puts it out.
#include "player_fixture.h"

namespace playertest {
namespace {

class PlayerBoosterTest : public PlayerFixture {
protected:
    float Offset() const { return player->playerBooster->mainTextureOffset.y; }
};

TEST_F(PlayerBoosterTest, ShowsScrollsAndGoesOut) {
    StageControl::FEVER_RUNTIME = 1;
    player->StartBoostAnim();
    Frames(20);
    EXPECT_NEAR(player->playerBooster->color.a, 1, 1e-4) << "shown after 0.3 s";
    EXPECT_NEAR(player->playerBoosterCap->localScale().y, 0.5f, 0.05f);
    const float before = Offset();
    Frames(1);
    EXPECT_NEAR(Offset() - before, kFrame, 1e-5) << "one texture height per second";
    EXPECT_FALSE(player->boostEndpt->isPlaying());

    Frames(50);  // past 1 s: the routine has ended and the booster goes out
    EXPECT_NEAR(player->playerBooster->color.a, 0, 1e-4);
    EXPECT_NEAR(player->playerBoosterCap->localScale().y, 0, 0.01f);
    EXPECT_GT(player->boostEndpt->particleCount(), 0) << "the puff played";
    const float stopped = Offset();
    Frames(5);
    EXPECT_EQ(Offset(), stopped);
}

TEST_F(PlayerBoosterTest, SecondStartDoublesTheScrollAndTheFirstRoutinePutsItOut) {
    StageControl::FEVER_RUNTIME = 1;
    player->StartBoostAnim();
    Frames(22);  // about 0.5 s
    player->StartBoostAnim();
    Frames(1);
    float before = Offset();
    Frames(1);
    EXPECT_NEAR(Offset() - before, 2 * kFrame, 1e-5) << "both routines scroll";

    Frames(38);  // the first routine is over (1 s after the first start); its end tweens the flame out
    EXPECT_NEAR(player->playerBooster->color.a, 0, 1e-4) << "out although the second boost goes on";
    before = Offset();
    Frames(1);
    EXPECT_NEAR(Offset() - before, kFrame, 1e-5) << "only the second routine still scrolls";
}

TEST_F(PlayerBoosterTest, ScrollsInFrameTimeNotRunTime) {
    StageControl::FEVER_RUNTIME = 1;
    StageControl::GAME_SPEED = 0;  // a frozen run does not hold the booster
    player->StartBoostAnim();
    Frames(65);
    EXPECT_NEAR(player->playerBooster->color.a, 0, 1e-4);
}

TEST_F(PlayerBoosterTest, InitPlayerHidesTheBoosterAtOnce) {
    player->playerBooster->color = engine::Color(1, 1, 1, 1);
    player->playerBoosterCap->SetLocalScale(engine::Vec3(0.3f, 0.5f, 0.3f));
    player->InitPlayer();
    EXPECT_EQ(player->playerBooster->color, engine::Color(1, 1, 1, 0));
    EXPECT_EQ(player->playerBoosterCap->localScale(), engine::Vec3(0, 0, 0));
}

}  // namespace
}  // namespace playertest
