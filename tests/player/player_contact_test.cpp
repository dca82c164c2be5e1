// The cart's contact handler: which contacts are fatal, what a crash records, and that enemies touching
// the cart are smashed whatever the outcome.
#include "player_fixture.h"

namespace playertest {
namespace {

// Feeds contacts straight into the cart's handler and reads the outcome from the stage, the enemy
// and the log. A contact with something other than an enemy comes first, then four states in which
// an enemy is smashed without ending the run, then fatal crashes. The recorded force is read by
// triggering the wreck and capturing its log line. Crashes can build on each other, because the
// force from a wagon crash stays with the cart for a later juggernaut crash.
class PlayerContactTest : public PlayerFixture {};

// A fatal contact freezes the run through CheckGameOver; these tell whether it was called.
bool GameOverChecked(const StageControl* sc) {
    // One sign is enough: an open check, a frozen run or stopped time.
    return sc->isCheckingGameover || StageControl::GAME_SPEED == 0 || engine::Time::timeScale() == 0;
}

TEST_F(PlayerContactTest, NonEnemyContactOnlyClearsLogBreakage) {
    // Set to true beforehand so that the false expected below is a change made by the contact.
    WagonControl::logBreakage = true;
    auto* coin = scene.CreateObject("Coin(Clone)");
    coin->node().SetPosition(engine::Vec3(0, 0, 1));

    player->HandleContact(*coin);

    EXPECT_FALSE(WagonControl::logBreakage);
    EXPECT_FALSE(GameOverChecked(stage));
    EXPECT_EQ(player->state, PlayerBodyState::NORMAL);
    EXPECT_FALSE(player->isLastCrashedByJuggernaut);
    // Nothing of the contact was recorded: the wreck still carries the defaults.
    engine::Log::Capture cap;
    player->PlayerDeadWithLastForceAndPosition();
    EXPECT_TRUE(cap.Contains("contactForce 0"));
}

struct HarmlessCase {
    const char* name;
    // A plain function pointer, so the case lambdas cannot capture anything; the fixture's cart
    // and stage are passed in when the test runs.
    void (*arrange)(PlayerControl*, StageControl*);
    friend void PrintTo(const HarmlessCase& c, std::ostream* os) { *os << c.name; }
};

class HarmlessEnemyContact : public PlayerFixture, public ::testing::WithParamInterface<HarmlessCase> {};

TEST_P(HarmlessEnemyContact, SmashesTheWagonWithoutCheckGameOver) {
    GetParam().arrange(player, stage);
    // The ContinueOffer case sets this flag itself, so the test compares it with its earlier value
    // and does not expect false.
    const bool checkingBefore = stage->isCheckingGameover;
    EnemyControl* slot = MakeSlot(engine::Vec3(0, 0, 1), 0.1f);
    WagonControl::logBreakage = true;

    player->HandleContact(slot->sceneObject());

    EXPECT_TRUE(slot->isAnimatingPhysics) << "the enemy is smashed";
    EXPECT_FALSE(slot->isActivated);
    EXPECT_FALSE(WagonControl::logBreakage);
    EXPECT_EQ(stage->isCheckingGameover, checkingBefore);
    EXPECT_EQ(StageControl::GAME_SPEED, 1) << "CheckGameOver was not called";
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

// Each case sets up one condition only, which shows that any of the four is enough by itself to
// spare the cart.
INSTANTIATE_TEST_SUITE_P(
    Cases, HarmlessEnemyContact,
    ::testing::Values(
        HarmlessCase{"Invincible", [](PlayerControl* p, StageControl*) { p->SetInvincibleFor(2); }},
        HarmlessCase{"Boosting", [](PlayerControl*, StageControl* s) { s->isBoosting = true; }},
        HarmlessCase{"ContinueOffer", [](PlayerControl*, StageControl* s) { s->isCheckingGameover = true; }},
        HarmlessCase{"Wrecked", [](PlayerControl* p, StageControl*) { p->state = PlayerBodyState::DEAD; }}),
    [](const ::testing::TestParamInfo<HarmlessCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerContactTest, FatalWagonContactRecordsTheCrashThenSmashesTheWagon) {
    // Starts out true so that the wagon crash has something to clear.
    player->isLastCrashedByJuggernaut = true;
    // The velocity is what the wreck later reports as contactForce. 0.125 is a power of two, so a
    // float holds it exactly.
    EnemyControl* slot = MakeSlot(engine::Vec3(2, 0, 1), 0.125f);

    player->HandleContact(slot->sceneObject());

    EXPECT_TRUE(stage->isCheckingGameover);
    EXPECT_EQ(StageControl::GAME_SPEED, 0);
    EXPECT_TRUE(WagonControl::logBreakage);
    EXPECT_FALSE(player->isLastCrashedByJuggernaut) << "a wagon crash clears the juggernaut flag";
    EXPECT_TRUE(slot->isAnimatingPhysics);
    EXPECT_EQ(player->state, PlayerBodyState::NORMAL) << "the wreck waits for the final game over";

    engine::Log::Capture cap;
    // The contact only stored the force; it is logged when the wreck is carried out, so the
    // capture starts just before this call.
    player->PlayerDeadWithLastForceAndPosition();
    EXPECT_TRUE(cap.Contains("contactForce 0.125"));
}

TEST_F(PlayerContactTest, JuggernautCrashKeepsThePreviousSlotVelocity) {
    EnemyControl* slot = MakeSlot(engine::Vec3(0, 0, 1), 0.25f);
    player->HandleContact(slot->sceneObject());
    // The continue is granted: the run goes on.
    stage->ResumeGameAndMakePlayerInvincible();
    // Boosting and invincibility would each make the next contact harmless, so both are ended
    // before the second crash. The frame that follows lets the zero-length invincibility run out.
    stage->isBoosting = false;
    player->SetInvincibleFor(0);
    Frames(1);
    // Stops the test here if the cart is still protected, since the juggernaut contact would then
    // not be fatal.
    ASSERT_FALSE(player->isInvincible);

    JuggernautScript* jugg = MakeJuggernaut();
    player->HandleContact(jugg->sceneObject());

    EXPECT_TRUE(player->isLastCrashedByJuggernaut);
    EXPECT_TRUE(jugg->exploded) << "the juggernaut blows up on contact";
    EXPECT_TRUE(stage->isCheckingGameover);
    engine::Log::Capture cap;
    // The juggernaut brought no velocity of its own, so the 0.25 from the first slot is still the
    // stored value.
    player->PlayerDeadWithLastForceAndPosition();
    EXPECT_TRUE(cap.Contains("contactForce 0.25")) << "the force comes from the earlier wagon crash";
}

TEST_F(PlayerContactTest, JuggernautCrashWithNoEarlierWagonCrashCarriesZero) {
    // The fixture builds a new cart for each test, so no force from another test can be left over.
    JuggernautScript* jugg = MakeJuggernaut();
    player->HandleContact(jugg->sceneObject());
    ASSERT_TRUE(player->isLastCrashedByJuggernaut);
    engine::Log::Capture cap;
    player->PlayerDeadWithLastForceAndPosition();
    EXPECT_TRUE(cap.Contains("contactForce 0"));
}

}  // namespace
}  // namespace playertest
