// The run lifecycle: pause and resume in every phase, the crash and continue offer, the final game over
// recorded once, and the end-of-frame flush back to the menu.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/memory.h"
#include "rails/debris/SkidMarkControl.h"
#include "rails/debris/SkidMarkEntity.h"
#include "rails/debris/destroyMe.h"
#include "rails/specials/JuggernautScript.h"
#include "rails/wagon/WagonControl.h"
#include "tests/run/stage_fixture.h"

namespace {

// Walks a run through its phases: menu, game, pause, crash with its continue offer, game over, and
// back to the menu. The stage's calls drive it in a fixed order: StartGame, CheckGameOver,
// GameOver, CleanAndGotoMenu, then one more frame that does the clearing. Two clocks tell the
// phases apart, the engine's time scale and StageControl::GAME_SPEED, and both are shared static
// state, as are the tuning values and records in DataControl. The two globals here carry data to
// and from the memory collection hook, which takes no argument.
engine::Node* g_railsAtCollection = nullptr;
std::vector<std::size_t> g_railsLeftAtCollection;

// Each call appends one entry, so the length of the vector counts the collections and its values
// give the rails still present at each. 999 marks a call made with no node set, which cannot be
// mistaken for an empty rail parent.
void RecordCollection() {
    g_railsLeftAtCollection.push_back(g_railsAtCollection ? g_railsAtCollection->childCount() : 999);
}

class RunLifecycle : public runtest::StageFixture {
protected:
    // The base set-up has to run first, since it creates the HUD that receives the prefab. The
    // popup is an empty template, which is enough for CountRoots to find it by name among the
    // scene's roots.
    void SetUp() override {
        StageFixture::SetUp();
        data = scene.CreateObject("Data")->Add<DataControl>();
        hud->retryPrefab = engine::Template("RetryPopup", [](engine::SceneObject&) {});
    }
    DataControl* data = nullptr;
};

TEST_F(RunLifecycle, StartGameResetsTheRunAndEntersGame) {
    DataControl::REWARD_VIDEO_USED = true;
    DataControl::PLAYER_INITIAL_SPEED = 10;  // an edit takes effect at the next run start
    // Values left over from an earlier run: each differs from what a new run starts with, so a
    // reset that goes missing from StartGame fails below.
    stage->score = 12;
    stage->currentRailPassed = 40;
    stage->currentLevel = 3;
    stage->feverStack = 2;
    stage->isBoosting = true;
    StageControl::GAME_SPEED = 0;
    StageControl::currentPlayerRailSpeed = engine::Vec3(0, 0, -3);
    stage->StartGame();
    EXPECT_EQ(stage->state, GameState::GAME);
    EXPECT_FALSE(DataControl::REWARD_VIDEO_USED);
    EXPECT_EQ(stage->score, 0);
    EXPECT_EQ(stage->currentRailPassed, 0);
    EXPECT_EQ(stage->currentLevel, 0);
    EXPECT_FALSE(stage->isBoosting);
    EXPECT_EQ(stage->feverStack, 0.0f);
    EXPECT_EQ(StageControl::GAME_SPEED, 1.0f);
    EXPECT_EQ(StageControl::PLAYER_SPEED, 10.0f);
    // The acceleration stack starts where the edited speed lies on its scale: 10 out of a top
    // speed of 25, times 1.5, gives 0.6.
    EXPECT_FLOAT_EQ(stage->accTimeStack, 10.0f / 25.0f * 1.5f);
    EXPECT_EQ(StageControl::ENEMY_MIN_SPEED, 4.0f);
    EXPECT_EQ(StageControl::ENEMY_MAX_SPEED, 6.0f);
    EXPECT_EQ(StageControl::currentPlayerRailSpeed, engine::Vec3(0, 0, 0));
    EXPECT_EQ(engine::Time::targetFrameRate(), 45);
}

TEST_F(RunLifecycle, PauseAndResumeAnswerInEveryPhase) {
    struct Step {
        const char* phase;
        bool pause;  // PauseGame, else ResumeGame
        bool result;
        float timeScale, gameSpeed;
    };
    // Both clocks are compared after refused calls too, so a call that answers false must also
    // leave them as they were.
    auto play = [&](const std::vector<Step>& steps) {
        for (const auto& s : steps) {
            const bool r = s.pause ? stage->PauseGame() : stage->ResumeGame();
            EXPECT_EQ(r, s.result) << s.phase << (s.pause ? " pause" : " resume");
            EXPECT_EQ(engine::Time::timeScale(), s.timeScale) << s.phase;
            EXPECT_EQ(StageControl::GAME_SPEED, s.gameSpeed) << s.phase;
        }
    };
    play({{"menu", false, false, 1, 1},
          {"menu", true, true, 0, 0},
          {"menu paused", true, false, 0, 0},
          {"menu paused", false, true, 1, 1}});
    stage->StartGame();
    Frames(5);
    play({{"run", false, false, 1, 1},
          {"run", true, true, 0, 0},
          {"run paused", true, false, 0, 0},
          {"run paused", false, true, 1, 1}});
    stage->CheckGameOver();
    // The crash has already stopped both clocks. A resume accepted here would set the crashed run
    // moving behind the offer, so it is refused just like a second pause.
    play({{"continue offer", true, false, 0, 0}, {"continue offer", false, false, 0, 0}});
    stage->GameOver();
    play({{"game over", true, false, 0.1f, 0}, {"game over", false, false, 0.1f, 0}});
}

TEST_F(RunLifecycle, ACrashFreezesTheRunAndSpawnsTheContinueOffer) {
    stage->StartGame();
    Frames(20);
    stage->CheckGameOver();
    EXPECT_TRUE(stage->isCheckingGameover);
    EXPECT_EQ(StageControl::GAME_SPEED, 0.0f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(CountRoots("RetryPopup"), 1);
    EXPECT_EQ(stage->state, GameState::GAME);
}

TEST_F(RunLifecycle, GameOverTwiceRecordsTheRailsPassedOnce) {
    stage->StartGame();
    stage->StartBoost();
    Frames(45);  // at 50 units/s the score falls behind the rails
    stage->BreakPlayer(true);
    const int rails = stage->currentRailPassed;
    // Keeps the record checks meaningful: with equal numbers they could not tell whether the rails
    // or the score was recorded.
    ASSERT_GT(rails, stage->score);
    stage->CheckGameOver();
    DataControl::REWARD_VIDEO_USED = true;  // the offer was taken and declined
    stage->GameOver();
    stage->GameOver();
    // The second GameOver must add nothing, so the queue holds one entry for the run.
    EXPECT_EQ(DataControl::RecordQueue.size(), 1u);
    EXPECT_EQ(DataControl::RECORD_LAST, rails);
    EXPECT_EQ(DataControl::RECORD_BEST, rails);
    EXPECT_FALSE(DataControl::REWARD_VIDEO_USED);
    EXPECT_TRUE(stage->isGameover);
    EXPECT_FALSE(stage->isCheckingGameover);
    EXPECT_FALSE(stage->isBoosting);
    EXPECT_EQ(stage->feverStack, 0.0f);
    EXPECT_EQ(stage->distanceStack, 0.0f);
    EXPECT_EQ(stage->accTimeStack, 0.0f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
    EXPECT_EQ(StageControl::GAME_SPEED, 0.0f);

    // The run update keeps running with nothing advancing.
    Frames(30);
    // The brake pressed before the crash was not released, so these frames also cover a game over
    // with the brake held.
    EXPECT_EQ(stage->currentRailPassed, rails);
    EXPECT_EQ(StageControl::currentPlayerRailSpeed.z, 0.0f);
}

TEST_F(RunLifecycle, BackToTheMenuLeavesNothingOfTheRun) {
    DataControl::PLAYER_INITIAL_SPEED = 7;
    stage->StartGame();
    Frames(90);
    ASSERT_GT(LiveRails(), 0);
    // Debris of different kinds: pieces hang under the wreckage parent, while smoke sits at the
    // scene root and is tracked through destroyMe::dml.
    for (int i = 0; i < 4; ++i) scene.CreateObject("Piece", stage->wreckageParent);
    for (int i = 0; i < 3; ++i) scene.CreateObject("Smoke")->Add<destroyMe>();
    engine::Template chaser("Juggernaut", [](engine::SceneObject& root) {
        auto* body = root.CreateChild("JuggernautBody")->Add<WagonControl>();
        root.Add<JuggernautScript>()->_body = body;
    });
    scene.Spawn(chaser);
    auto* skids = scene.CreateObject("SkidMarks")->Add<SkidMarkControl>();
    // These marks carry the real SkidMarkEntity, so the check after the flush covers marks that
    // would otherwise still be fading.
    skids->skidMarkPrefab =
        engine::Template("SkidMark", [](engine::SceneObject& r) { r.Add<SkidMarkEntity>(); });
    for (int i = 0; i < 3; ++i) skids->AddSkidMark();
    ASSERT_TRUE(JuggernautScript::_jugg);
    ASSERT_EQ(destroyMe::dml.size(), 3u);
    stage->CheckGameOver();
    stage->GameOver();
    Frames(3);

    ASSERT_TRUE(JuggernautScript::_jugg);  // the frozen run holds the chaser where it is
    g_railsAtCollection = stage->railParent;
    g_railsLeftAtCollection.clear();
    engine::Memory::SetCollector(&RecordCollection);
    stage->CleanAndGotoMenu();
    EXPECT_EQ(stage->state, GameState::GAME);  // nothing happens before the end of the frame
    Frames(1);
    // The hook outlives the test unless removed, and a later collection would then read a rail
    // parent that is gone with this scene.
    engine::Memory::SetCollector(nullptr);
    EXPECT_EQ(g_railsLeftAtCollection, std::vector<std::size_t>{0})
        << "the flush ends with one memory collection, once the run's objects are freed";
    EXPECT_EQ(stage->railParent->childCount(), 0u);
    EXPECT_EQ(stage->wreckageParent->childCount(), 0u);
    EXPECT_EQ(skids->node().childCount(), 0u) << "skid marks go with the debris, none waits out its fade";
    EXPECT_TRUE(destroyMe::dml.empty());
    EXPECT_FALSE(JuggernautScript::_jugg);
    EXPECT_EQ(stage->state, GameState::MENU);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(StageControl::GAME_SPEED, 1.0f);
    // 7 is the edited initial speed. The fixture itself sets 5, so this value can only come from
    // the tuning.
    EXPECT_EQ(StageControl::PLAYER_SPEED, 7.0f);
    EXPECT_FALSE(stage->isGameover);
    EXPECT_EQ(stage->NEXT_LEVELCHANGE, 99999);
    EXPECT_EQ(stage->CURRENT_RAIL_APPEAR_RATE, 0.0f);
    EXPECT_EQ(engine::Time::targetFrameRate(), 45);

    // The next run starts clean and offers a continue again.
    stage->StartGame();
    EXPECT_FALSE(DataControl::REWARD_VIDEO_USED);
    EXPECT_EQ(stage->currentRailPassed, 0);
}

}  // namespace
