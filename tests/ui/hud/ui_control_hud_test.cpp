// The HUD's values, gauge and screen flow: labels at start and run start, the coin labels by the groups'
// own flags, the gauge colours, the boost banner and its guard, the toggles' value table, the haptic
// hooks, the debug label, and the title/run transitions.
#include "engine/ui/ui_text.h"
#include "player/PlayerControl.h"
#include "run/InputControl.h"
#include "tests/ui/screens_fixture.h"

namespace uitest {
namespace {

class Hud : public ScreensFixture {
protected:
    // Reads what the player would see rather than the value behind it. The path starts at the
    // HUD's own object and must lead to an object that carries a UIText, since both lookups are
    // used unchecked.
    std::string Label(const char* path) const {
        return hud->sceneObject().FindChild(path)->Get<engine::UIText>()->text();
    }
};

TEST_F(Hud, CreationShowsTheTitleHidesTheDebugLabelAndResetsTheGauge) {
    EXPECT_EQ(UIControl::_instance, hud);
    EXPECT_TRUE(hud->maintitle->activeSelf());
    EXPECT_FALSE(hud->debugScreen->sceneObject().activeSelf());
    EXPECT_EQ(hud->feverGauge->color, UIControl::kGaugeYellow);
    EXPECT_EQ(hud->feverGaugeWhite->color, UIControl::kOverlayHidden);
    EXPECT_EQ(hud->feverGauge->fillAmount(), 0);
    EXPECT_EQ(hud->feverGaugeWhite->fillAmount(), 0);
    EXPECT_FALSE(hud->ingameUI->activeSelf()) << "the HUD group is the scene's to set";
}

TEST_F(Hud, BeforeTheFirstFrameTheLabelsShowTheLastAndBestDistances) {
    // Both records are set after the fixture has made the HUD, so the labels can only pick them up
    // in the one call to Frames that follows.
    DataControl::RECORD_LAST = 321;
    DataControl::RECORD_BEST = 12345;
    Frames();
    EXPECT_EQ(hud->score->text(), "321");
    EXPECT_EQ(Label("Ingame/Best"), "12345");
}

TEST_F(Hud, StartGameRunsTheFlowInOrder) {
    Frames(2);
    // Changed after the first frames have already filled the labels, so 40 and 7 can only appear
    // below if StartGame itself refreshes them; no frame runs before the checks.
    DataControl::RECORD_BEST = 40;
    DataControl::PLAYER_COIN = 7;
    hud->StartGame();
    EXPECT_TRUE(hud->ingameUI->activeSelf());
    EXPECT_EQ(hud->score->text(), "0") << "the run controller resets the label after OpenIngameUI";
    EXPECT_EQ(Label("Ingame/Best"), "40");
    EXPECT_EQ(Label("Ingame/IngameCoin"), "7");
    EXPECT_EQ(stage->state, GameState::GAME);
    EXPECT_EQ(ButtonSounds(), 1);
    // The title leaves by a slide and is switched off at its end, so its flag is checked only
    // after the slide has had time to finish.
    Seconds(0.5f);
    EXPECT_FALSE(hud->maintitle->activeSelf()) << "the title slid out and switched itself off";

    // The run ends and the title comes back.
    stage->CheckGameOver();
    Frames();
    Find<UI_GameRetryPopup>()->GoToMenu();
    Frames(2);
    EXPECT_EQ(stage->state, GameState::MENU);
    EXPECT_TRUE(hud->maintitle->activeSelf());
}

TEST_F(Hud, TheCoinLabelsShowTheCoinsAtLaunchAndWhicheverGroupIsShown) {
    DataControl::PLAYER_COIN = 480;
    Frames();
    EXPECT_EQ(Label("Ingame/IngameCoin"), "480") << "the saved coins, before any run";

    // A purchase in the shop while the HUD group is off: the HUD comes back with the new figure.
    hud->ingameUI->SetActive(true);
    // The HUD group was switched on by hand just above because it is off at launch; otherwise the
    // check that the shop hides it would pass without the shop doing anything.
    hud->OpenSkins();
    Seconds(0.6f);
    ASSERT_FALSE(hud->ingameUI->activeSelf());
    DataControl::PLAYER_COIN -= 200;
    hud->RefreshUserCoin();  // what a purchase calls
    // 480 - 200 = 280, read with no frame in between: the refresh has to write the shop's label
    // during the call.
    EXPECT_EQ(Label("Shop/UserCoin"), "280");
    hud->HideSkinUI();
    Seconds(1.5f);
    ASSERT_TRUE(hud->ingameUI->activeSelf());
    EXPECT_EQ(Label("Ingame/IngameCoin"), "280");
}

TEST_F(Hud, BestAndCoinsAreFreshOnTheGameOverScreenAndBackOnTheTitle) {
    DataControl::RECORD_BEST = 120;
    DataControl::PLAYER_COIN = 5;
    Frames(2);
    hud->StartGame();
    Seconds(0.5f);
    // 341 beats the best of 120 set above, so the run must replace the record. The coins are
    // changed directly and without a refresh, so the 17 expected later has to come from the game's
    // own flow back to the title.
    stage->currentRailPassed = 341;  // a record run that picked up coins
    DataControl::PLAYER_COIN = 17;
    stage->CheckGameOver();
    Frames();
    stage->GameOver();
    EXPECT_EQ(Label("Ingame/Best"), "341") << "the game-over screen counts this run";
    stage->CleanAndGotoMenu();
    Frames(2);
    ASSERT_EQ(stage->state, GameState::MENU);
    EXPECT_EQ(Label("Ingame/Best"), "341");
    EXPECT_EQ(Label("Ingame/IngameCoin"), "17");

    // A run below the best leaves it.
    hud->StartGame();
    // 40 is below the standing 341: the best must stay while the last distance still becomes 40,
    // which shows that the two records are kept by different rules.
    stage->currentRailPassed = 40;
    stage->CheckGameOver();
    stage->GameOver();
    stage->CleanAndGotoMenu();
    Frames(2);
    EXPECT_EQ(Label("Ingame/Best"), "341");
    EXPECT_EQ(DataControl::RECORD_LAST, 40);
}

TEST_F(Hud, TheFeverGaugeShowsOnlyDuringARun) {
    engine::SceneObject& gauge = hud->feverGaugePosition->object();
    Frames();
    EXPECT_FALSE(gauge.activeSelf()) << "not on the title at launch";
    // With a video ready the crash leads to the continue offer, the stage between the run and the
    // game over in which the gauge has to stay.
    MakeVideoReady();
    hud->StartGame();
    Frames();
    EXPECT_TRUE(gauge.activeSelf());
    stage->CheckGameOver();
    Frames();
    EXPECT_TRUE(gauge.activeSelf()) << "the continue offer is still the run";
    stage->GameOver();
    // Checked straight after GameOver, without a frame, so the gauge has to be switched off within
    // the call. The same holds for StartGame switching it on again at the end.
    EXPECT_FALSE(gauge.activeSelf()) << "not under GAME OVER";
    stage->CleanAndGotoMenu();
    Frames(2);
    EXPECT_FALSE(gauge.activeSelf()) << "nor on the title afterwards";
    hud->StartGame();
    EXPECT_TRUE(gauge.activeSelf()) << "back for the next run";
}

TEST_F(Hud, BoostFlickerAndEndColours) {
    Frames();
    // A half-full gauge, so that the check after BoostAnimEnd can tell a fill left alone (0.5)
    // from one reset to 0.
    hud->feverGauge->SetFillAmount(0.5f);
    // Each refresh may give another colour, so one call would prove little. Fifty calls check that
    // red, green and blue stay within 0.5 to 1 and that the overlay is fully opaque each time.
    for (int i = 0; i < 50; ++i) {
        hud->RefreshBoostGaugeColor();
        const engine::Color c = hud->feverGaugeWhite->color;
        EXPECT_EQ(c, hud->lastGaugeColor());
        for (float v : {c.r, c.g, c.b}) {
            EXPECT_GE(v, 0.5f);
            EXPECT_LE(v, 1.0f);
        }
        EXPECT_EQ(c.a, 1);
    }
    // Puts the banner away from its resting place; starting at 0, the check that it slides back to
    // 0 would pass without any movement.
    hud->feverAnimPos->anchoredPosition.y = -700;
    hud->BoostAnimEnd();
    EXPECT_EQ(hud->feverGauge->color, UIControl::kGaugeYellow);
    EXPECT_EQ(hud->feverGaugeWhite->color, UIControl::kOverlayHidden);
    EXPECT_EQ(hud->feverGauge->fillAmount(), 0.5f) << "fill amounts are the run update's";
    engine::Time::SetTimeScale(0);  // the banner moves on real time
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(hud->feverAnimPos->anchoredPosition.y, 0);
}

TEST_F(Hud, StartBoostFromTheHudOnlyWhileTheRunMoves) {
    Frames();
    hud->StartGame();
    Frames();
    StageControl::GAME_SPEED = 0;  // paused, offer or game over
    hud->StartBoost();
    // Longer than the 0.35 s the slide is given below, so a banner wrongly started here would have
    // visibly moved by the time it is checked.
    Seconds(0.4f);
    EXPECT_FALSE(stage->isBoosting);
    EXPECT_EQ(hud->feverAnimPos->anchoredPosition.y, 0);

    StageControl::GAME_SPEED = 1;
    hud->StartBoost();
    EXPECT_TRUE(stage->isBoosting);
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(hud->feverAnimPos->anchoredPosition.y, UIControl::kBoostSlideY);
}

TEST_F(Hud, TogglesTurnOneOrMoreIntoZeroAndZeroOrLessIntoOne) {
    struct Case {
        int before, after;
    };
    // The values outside 0 and 1 pin down the comparison: a plain logical not would turn -3 into
    // 0, but the rule is "one or more", so -3 becomes 1.
    const Case cases[] = {{-3, 1}, {0, 1}, {1, 0}, {2, 0}, {7, 0}};
    for (const Case& c : cases) {
        DataControl::PREFS_VOLUME = c.before;
        hud->ToggleSound();
        EXPECT_EQ(DataControl::PREFS_VOLUME, c.after) << "sound from " << c.before;
        DataControl::PREFS_VIBE = c.before;
        hud->ToggleVibe();
        EXPECT_EQ(DataControl::PREFS_VIBE, c.after) << "vibration from " << c.before;
    }
    EXPECT_EQ(prefs.writes, 0) << "the toggles never save";
    // Sound off mutes the interface source at once.
    DataControl::PREFS_VOLUME = 1;
    // From 1 the first toggle mutes and the second brings the volume back to 1. No frame runs in
    // between, so the toggle itself has to reach the sound source.
    hud->ToggleSound();
    EXPECT_EQ(sound->uiSource->volume(), 0);
    hud->ToggleSound();
    EXPECT_EQ(sound->uiSource->volume(), 1);
}

TEST_F(Hud, OnlyTheDeathHookPlaysAHapticAndOnlyWithVibrationOn) {
    DataControl::PREFS_VIBE = 0;
    hud->VibeDeath();
    EXPECT_TRUE(haptics.played.empty());
    DataControl::PREFS_VIBE = 1;
    hud->VibeDeath();
    EXPECT_EQ(haptics.played, (std::vector<platform::HapticKind>{platform::HapticKind::Failure}));
    // The list keeps growing, so the Failure from the death hook is removed before the silent
    // hooks are tried.
    haptics.played.clear();
    const int queries = haptics.supportQueries;
    hud->VibeCoin();
    hud->VibeBreaks();
    EXPECT_TRUE(haptics.played.empty());
    // The two hooks play nothing even with vibration on, but each asks whether haptics are
    // supported. The rise by two is the evidence that they ran at all.
    EXPECT_EQ(haptics.supportQueries, queries + 2);
}

TEST_F(Hud, TheBrakePatternPlaysHeavyMediumLightAtItsInterval) {
    Frames();
    hud->StartRoutine(hud->vibeBreaks(0.1f));
    using K = platform::HapticKind;
    // The first pulse is expected before any frame: starting the routine runs it up to its first
    // wait.
    EXPECT_EQ(haptics.played, (std::vector<K>{K::Heavy}));
    // A little over one interval of 0.1 s and well under two, so exactly one more pulse is due
    // after each wait: Medium by 0.12 s, Light by 0.24 s.
    Seconds(0.12f);
    EXPECT_EQ(haptics.played, (std::vector<K>{K::Heavy, K::Medium}));
    Seconds(0.12f);
    EXPECT_EQ(haptics.played, (std::vector<K>{K::Heavy, K::Medium, K::Light}));
}

TEST_F(Hud, DebugTextIsDroppedWhileTheLabelIsHidden) {
    hud->SetDebugText("dropped");
    EXPECT_EQ(hud->debugScreen->text(), "");
    hud->ToggleDebugText();
    EXPECT_EQ(hud->debugScreen->text(), "") << "not kept for later";
    hud->SetDebugText("fps 45");
    EXPECT_EQ(hud->debugScreen->text(), "fps 45");
    hud->ToggleDebugText();
    EXPECT_FALSE(hud->debugScreen->sceneObject().activeSelf());
}

TEST_F(Hud, PopupOperationsSpawnEachTimeWithoutChecks) {
    Frames();
    hud->OpenMoreGame();
    hud->OpenMoreGame();
    // Counted before the other two popups are opened, so whatever sound those make does not enter
    // the figure.
    EXPECT_EQ(ButtonSounds(), 2);
    hud->ShowGameOver();
    hud->OpenDevSetting();
    Frames();
    EXPECT_EQ(Count("MoreGames"), 2);
    EXPECT_EQ(Count("GameOverPopup"), 1);
    engine::SceneObject* panel = scene->Find("DevPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->node().parent(), &hud->node());
    EXPECT_EQ(panel->node().localPosition(), engine::Vec3(3, 4, 0)) << "local placement kept";
    // Find gives back a single object, so only one of the two MoreGames popups has its parent
    // checked here.
    for (auto* o : {scene->Find("MoreGames"), scene->Find("GameOverPopup")})
        EXPECT_EQ(o->node().parent(), &hud->node());
}

TEST_F(Hud, RankingAndAchievementsGoThroughTheServicesWithTheSound) {
    Frames(2);  // signed in before the first frame
    hud->OpenRanking();
    hud->OpenAchievement();
    EXPECT_EQ(games.leaderboardScreens, 1);
    EXPECT_EQ(games.achievementScreens, 1);
    EXPECT_EQ(ButtonSounds(), 2);
}

// The cart announces a coin picked up and the HUD listens from its creation on, the world being built
// before the screens as in the game scene: the labels and the haptic follow before the HUD's first frame.
TEST_F(Hud, ACoinPickedUpRefreshesBothCoinLabelsAndAsksForTheHaptic) {
    // The fixture's HUD came before any cart. It is removed, and a frame is run, so that the cart
    // can exist first and the new HUD can subscribe to it on creation.
    engine::Destroy(&hud->sceneObject());
    Frames();
    auto* cart = scene->CreateObject("Cart")->Add<PlayerControl>();
    // The cart is only needed for its event, which the test raises by hand; disabled, it does not
    // run its own updates.
    cart->enabled = false;
    hud = scene->Spawn(HudTemplate())->Get<UIControl>();
    DataControl::PLAYER_COIN = 7;
    const int queries = haptics.supportQueries;
    cart->onCoinCollected.Invoke();
    EXPECT_EQ(hud->ingameCoin->label()->text(), "7");
    EXPECT_EQ(hud->userCoin->label()->text(), "7");
    EXPECT_EQ(haptics.supportQueries, queries + 1);
    Frames();
    DataControl::PLAYER_COIN = 8;
    cart->onCoinCollected.Invoke();
    EXPECT_EQ(hud->ingameCoin->label()->text(), "8");
    // One query for each pickup, one before and one after the HUD's first frame. A second
    // subscription made during that frame would bring the total to three.
    EXPECT_EQ(haptics.supportQueries, queries + 2);
}

// A press on the play area under the HUD brakes and asks the haptics whether the brake can buzz.
TEST_F(Hud, APressOnThePlayAreaUnderTheHudAsksForTheBrakeHaptic) {
    engine::Template withPlayArea("HudWithPlayArea", [](engine::SceneObject& root) {
        root.Add<UIControl>();
        root.CreateChild("PlayArea")->Add<InputControl>();
    });
    auto* area = scene->Spawn(withPlayArea)->GetInChildren<InputControl>();
    ASSERT_NE(area, nullptr);
    const int queries = haptics.supportQueries;
    // The handler is called directly, without pointer routing or a frame, so both the brake flag
    // and the haptic query must come from the call itself.
    area->OnPointerDown(engine::PointerEvent{});
    EXPECT_EQ(haptics.supportQueries, queries + 1);
    EXPECT_TRUE(stage->isBreaking);
    area->OnPointerUp(engine::PointerEvent{});
    EXPECT_EQ(haptics.supportQueries, queries + 1) << "releasing is silent";
}

}  // namespace
}  // namespace uitest
