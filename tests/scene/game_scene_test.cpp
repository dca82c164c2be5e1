// Booting the real game headless: the loading overlay hands over to "GameScene", every reference the
// controllers rely on is wired, every named control exists, and one whole run goes from the title
// through a crash, the continue offer and the game over back to the title with nothing left behind.
#include <gtest/gtest.h>

#include "data/DataControl.h"
#include "engine/audio/audio_source.h"
#include "engine/gfx/gfx.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/headless_input.h"
#include "player/CameraControl.h"
#include "player/PlayerControl.h"
#include "rails/debris/SkidMarkControl.h"
#include "rails/wagon/WagonControl.h"
#include "run/StageControl.h"
#include "services/SocialControl.h"
#include "services/SoundControl.h"
#include "tests/app/game_fixture.h"
#include "ui/hud/UIControl.h"
#include "ui/title/UI_titleControl.h"

namespace {

using game_test::GameTest;

// Boots the whole game and checks the scene handover, the references and controls it is wired
// with, the developer panel's key and one scripted run. Boot creates a session and runs it for 135
// frames, three seconds, so the tests that use it start on a settled title. The controllers are
// then reached through their static instances, which are asserted non-null before their members
// are read. The last test does without Boot: it gives RunScript a list of steps and judges the run
// by the exit code and the last telemetry line.
class GameSceneTest : public GameTest {
protected:
    // Failure is recorded with EXPECT because gtest's ASSERT macros return without a value and
    // cannot be used in a function that returns one. The loop also tests s, so a failed creation
    // runs no frames and yields null, which callers must assert on.
    std::unique_ptr<app::Session> Boot() {
        std::string error;
        auto s = app::Session::Create(BaseOptions(), 540, 960, error);
        EXPECT_TRUE(s) << error;
        for (int i = 0; i < 45 * 3 && s; ++i) s->Frame(1.0f / 45);
        return s;
    }
};

TEST_F(GameSceneTest, LoadingHandsOverToTheGameSceneAndLeavesNoOverlay) {
    auto session = Boot();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->scene().activeSceneName(), "GameScene");
    EXPECT_EQ(session->scene().Find("LoadingOverlay"), nullptr)
        << "the overlay removes itself after its fade";
    ASSERT_NE(StageControl::_instance, nullptr);
    EXPECT_EQ(StageControl::_instance->state, GameState::MENU);
}

TEST_F(GameSceneTest, EveryControllerIsWired) {
    auto session = Boot();
    ASSERT_TRUE(session);
    StageControl* stage = StageControl::_instance;
    ASSERT_NE(stage, nullptr);
    // The list holds pointers, so the stage's own templates are checked and not copies of them;
    // the name in the message tells which one is invalid.
    for (const engine::Template* t : {&stage->railPrefab, &stage->enemyPrefab, &stage->juggernaut,
                                      &stage->coinPrefab, &stage->coinWagonPrefab, &stage->explosionPrefab,
                                      &stage->smallExplosionPrefab, &stage->largeExplosionPrefab}) {
        EXPECT_TRUE(t->valid()) << t->name();
    }
    EXPECT_NE(stage->timedInvinceMat, nullptr);
    for (engine::Node* n : {stage->railParent, stage->stageStarts, stage->stageEnds, stage->wreckageParent,
                            stage->railForPlayerParent}) {
        EXPECT_NE(n, nullptr);
    }
    // Together the two signs fix the direction of travel: rails start at positive z and move
    // towards negative z, past the cart.
    EXPECT_GT(stage->stageStarts->position().z, 0) << "rails come from ahead of the cart";
    EXPECT_LT(stage->stageEnds->position().z, 0) << "and leave behind it";
    EXPECT_NE(stage->boostpps, nullptr);
    EXPECT_EQ(stage->playerRailRoad.size(), 15u) << "the scene's piece and its 14 copies";

    ASSERT_EQ(DataControl::_instance != nullptr, true);
    // An exact count, so adding or dropping a wagon model has to be matched here.
    EXPECT_EQ(DataControl::_instance->wagonModelPrefabList.size(), 13u);

    PlayerControl* player = PlayerControl::_instance;
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->cameraTarget, nullptr);
    EXPECT_NE(player->playerModelSlot, nullptr);
    EXPECT_NE(player->boostParticle, nullptr);
    EXPECT_NE(player->playerBooster, nullptr);
    EXPECT_NE(player->playerBoosterCap, nullptr);
    EXPECT_NE(player->boostEndpt, nullptr);
    EXPECT_TRUE(player->currentModelController) << "the cart wears its skin from the first frame";
    auto* trigger = player->sceneObject().Get<engine::BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);

    CameraControl* rig = CameraControl::_instance;
    ASSERT_NE(rig, nullptr);
    for (engine::Node* n : {rig->cameraRotator, rig->cameraQuatTrace, rig->cameraSurfacePosition,
                            rig->cameraHeightPosition, rig->cameraZ}) {
        EXPECT_NE(n, nullptr);
    }
    ASSERT_NE(rig->mainCamera, nullptr);
    EXPECT_FLOAT_EQ(rig->mainCamera->fieldOfView, 65) << "what the end of a boost restores";
    // Compared within gtest's float tolerance of 4 ULPs, as -6.44 has no exact binary form.
    EXPECT_FLOAT_EQ(rig->cameraIngameZPosition.z, -6.44f);

    UIControl* hud = UIControl::_instance;
    ASSERT_NE(hud, nullptr);
    for (const engine::Template* t : {&hud->gameoverPrefab, &hud->retryPrefab, &hud->offpopupPrefab,
                                      &hud->pausePopupPrefab, &hud->moreGamesPopupPrefab}) {
        EXPECT_TRUE(t->valid()) << t->name();
    }
    EXPECT_TRUE(hud->maintitle);
    EXPECT_TRUE(hud->ingameUI);
    EXPECT_TRUE(hud->skinUI);
    EXPECT_NE(hud->score, nullptr);
    EXPECT_NE(hud->bestScore, nullptr);
    // Passes when at least one of the two coin labels is set: the inner test is true only if both
    // are null, and that alone fails the check.
    EXPECT_NE(hud->userCoin == nullptr && hud->ingameCoin == nullptr, true);
    EXPECT_NE(hud->feverGaugePosition, nullptr);
    EXPECT_NE(hud->feverGauge, nullptr);
    EXPECT_NE(hud->feverGaugeWhite, nullptr);
    EXPECT_NE(hud->ingameMidPopup, nullptr);
    EXPECT_NE(hud->debugScreen, nullptr);
    EXPECT_NE(hud->feverAnimPos, nullptr);

    ASSERT_NE(SocialControl::_instance, nullptr);
    ASSERT_NE(SoundControl::_instance, nullptr);
    EXPECT_TRUE(SoundControl::_instance->ingameSource);
    EXPECT_TRUE(SoundControl::_instance->uiSource);
    EXPECT_TRUE(SoundControl::_instance->bgmSource);
    EXPECT_NE(SoundControl::_instance->coin_sound, nullptr);
    EXPECT_NE(SoundControl::_instance->button_sound, nullptr);
    ASSERT_NE(SkidMarkControl::_instance, nullptr);
    EXPECT_TRUE(SkidMarkControl::_instance->skidMarkPrefab.valid());

    // Looked up by its object name, so renaming the object in the scene fails here.
    engine::SceneObject* plane = session->scene().Find("Plane");
    ASSERT_NE(plane, nullptr);
    EXPECT_NE(plane->Get<engine::BoxCollider>(), nullptr);
}

TEST_F(GameSceneTest, TheControlsTheDriverTapsExist) {
    auto session = Boot();
    ASSERT_TRUE(session);
    engine::HeadlessInput input(session->scene());
    for (const char* name : {"TapToStart", "SkinsButton", "RankingButton", "AchievementsButton",
                             "MoreGamesButton", "SoundButton", "VibeButton", "DevPanelButton", "PlayArea"}) {
        // CenterOf throws for a name it cannot find, as the next test shows with DevCommitButton,
        // so not throwing proves the control is there. EXPECT lets the loop go on and report each
        // missing name in one run.
        EXPECT_NO_THROW(input.CenterOf(name)) << name;
    }
}

TEST_F(GameSceneTest, F1OnTheTitleOpensTheDeveloperPanel) {
    auto session = Boot();
    ASSERT_TRUE(session);
    engine::HeadlessInput input(session->scene());
    // The panel's button must be absent first; otherwise finding it at the end would not show that
    // F1 opened anything.
    EXPECT_THROW(input.CenterOf("DevCommitButton"), std::invalid_argument);
    // Order matters in each step: BeginFrame starts a new input frame, the key event is fed into
    // it, and the session's frame lets the game see it. Press and release get a frame each, and a
    // third frame without events runs before the panel's controls are looked up.
    engine::Input::BeginFrame();
    engine::Input::FeedKeyDown(engine::Key::F1);
    session->Frame(1.0f / 45);
    engine::Input::BeginFrame();
    engine::Input::FeedKeyUp(engine::Key::F1);
    session->Frame(1.0f / 45);
    engine::Input::BeginFrame();
    session->Frame(1.0f / 45);
    EXPECT_NO_THROW(input.CenterOf("DevCommitButton"));
    EXPECT_NO_THROW(input.CenterOf("PLAYER_MAX_SPEED/Input"));
}

TEST_F(GameSceneTest, OneRunFromTitleThroughContinueAndGameOverBackToTitle) {
    std::string telemetry;
    // The steps follow one run in order. The rewarded advert is made ready first, so the offer has
    // a video to show. Nothing steers the cart, so the first crash comes whenever a wagon happens
    // to meet it, hence the wide limit of 120 seconds. Finishing the video leads to a boost, and
    // the script waits for its start and its end before holding the brake for the second, final
    // crash. Each "until" has its own limit, so a run that gets stuck ends there instead of
    // waiting forever.
    const int code = RunScript(
        "ads rewarded ready\n"
        "wait 3\n"
        "tap TapToStart\n"
        "until state == GAME within 5\n"
        "until isCheckingGameover == true within 120\n"
        "until popup UI_GameRetryPopup within 2\n"
        "wait 0.5\n"
        "tap WatchVideoButton\n"
        "wait 0.5\n"
        "video finish\n"
        "wait 0.8\n"
        "tap PlayButton\n"
        "until isBoosting == true within 3\n"
        "until isBoosting == false within 5\n"
        "wait 2.5\n"
        "hold\n"  // braking long enough brings the juggernaut, which is fatal
        // the continue is used: the offer turns straight into the game over, within the crash frame
        "until isGameover == true within 20\n"
        "release\n"
        "wait 1.5\n"
        "tap GameOverButton\n"
        "until state == MENU within 10\n"
        "wait 0.1\n"
        "dump\n",
        BaseOptions(), &telemetry);
    // Stops here if the script failed, since the telemetry would then describe some other moment
    // than the title after a full run.
    ASSERT_EQ(code, 0);
    const auto lines = game_test::ReadTelemetry(telemetry);
    ASSERT_FALSE(lines.empty());
    // "dump" is the last step of the script, so the last line describes the title after the run.
    const auto& last = lines.back();
    EXPECT_EQ(last.Get("state"), "MENU");
    // Both speeds must be back at 1, or a change made during the run would carry over into the
    // next one.
    EXPECT_EQ(last.Num("timeScale"), 1);
    EXPECT_EQ(last.Num("GAME_SPEED"), 1);
    // The long brake brought a juggernaut into this run, so zero means it was cleared away, not
    // that none ever came.
    EXPECT_EQ(last.Num("juggernauts"), 0);
    EXPECT_EQ(last.Num("debris"), 0);
    EXPECT_EQ(last.Num("effects"), 0);
    EXPECT_LE(last.Num("rails"), 1) << "only what the menu has just sent";
    // Popups are reported as a bracketed list in text form, so an empty one reads "[]".
    EXPECT_EQ(last.Get("popups"), "[]");
    EXPECT_GT(last.Num("RECORD_LAST"), 0) << "the distance was recorded";
    EXPECT_EQ(last.Get("REWARD_VIDEO_USED"), "false") << "the next run offers a continue again";
}

}  // namespace
