// StageControl: creation, the per-frame dispatch, the working-set refresh and the run lifecycle (start,
// pause and resume, crash and continue offer, game over, the end-of-frame flush back to the menu) and the
// player's track.
#include "run/StageControl.h"

#include <cmath>

#include "data/DataControl.h"
#include "data/TuningLimits.h"
#include "player/PlayerControl.h"
#include "rails/debris/SkidMarkControl.h"
#include "rails/debris/destroyMe.h"
#include "rails/specials/JuggernautScript.h"
#include "services/SocialControl.h"

namespace {
constexpr int kTargetFrameRate = 45;
constexpr float kGameOverTimeScale = 0.1f;
}  // namespace

void StageControl::Awake() {
    engine::Time::SetTargetFrameRate(kTargetFrameRate);
    wfeInstance = engine::WaitEndOfFrame{};
    _instance = this;
    current = this;
    SocialControl::titleShown = [] { return _instance && _instance->state == GameState::MENU; };
    SetUpPlayerRailRoad();
}

void StageControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
    if (current == this) current = nullptr;
}

void StageControl::Update() {
    if (state == GameState::MENU) {
        UpdateMenuRails();
    } else if (state == GameState::GAME) {
        UpdateGame();
    }
    UpdatePlayerRailRoad();
}

void StageControl::RetreiveData() {
    // The copies are held to the tuning bounds: whatever the panel stored, every reader of the working set
    // (the run, the rails, the booster) gets finite values and no zero divisor.
    PLAYER_SPEED = tuning_limits::Speed(DataControl::PLAYER_INITIAL_SPEED);
    ZERO_MAX_TIME = tuning_limits::Divisor(DataControl::ZERO_MAX_TIME);
    BREAK_RATIO = tuning_limits::Ratio(DataControl::BREAK_RATIO);
    FEVER_STACK_CAPACITY = tuning_limits::Divisor(DataControl::FEVER_STACK_CAPACITY);
    FEVER_STACK_PER_SECOND = DataControl::FEVER_STACK_PER_SECOND;
    FEVER_STACK_LOSS_PER_SECOND = DataControl::FEVER_STACK_LOSS_PER_SECOND;
    FEVER_RUNTIME = tuning_limits::Divisor(DataControl::FEVER_RUNTIME);
    ENEMY_MIN_SPEED = tuning_limits::SignedSpeed(DataControl::ENEMY_MIN_SPEED);
    ENEMY_MAX_SPEED = tuning_limits::SignedSpeed(DataControl::ENEMY_MAX_SPEED);
    CURRENT_RAIL_APPEAR_RATE = 0;
    CURRENT_WAGON_PATTERN_RATE.assign(13, 0.0f);
    NEXT_LEVELCHANGE = 99999;
}

void StageControl::StartGame() {
    engine::Time::SetTargetFrameRate(kTargetFrameRate);
    DataControl::REWARD_VIDEO_USED = false;
    currentLevel = 0;
    currentRailPassed = 0;
    isBoosting = false;
    feverStack = 0;
    distanceStack = 0;
    isCheckingGameover = false;
    GAME_SPEED = 1;
    railPopupStack = 0;
    score = 0;
    onRunStarted.Invoke();
    RetreiveData();
    juggernautAppearStack = 0;
    // Starts the speed formula exactly at the initial speed; with no top speed every stack gives 0.
    const float topSpeed = tuning_limits::Speed(DataControl::PLAYER_MAX_SPEED);
    accTimeStack = topSpeed > 0 ? PLAYER_SPEED / topSpeed * ZERO_MAX_TIME : 0.0f;
    currentPlayerRailSpeed = engine::Vec3(0, 0, 0);
    state = GameState::GAME;
}

void StageControl::BreakPlayer(bool _res) {
    isBreaking = _res;
}

bool StageControl::PauseGame() {
    if (isGameover || isCheckingGameover) return false;
    if (GAME_SPEED == 0) return false;
    GAME_SPEED = 0;
    engine::Time::SetTimeScale(0);
    return true;
}

bool StageControl::ResumeGame() {
    if (isGameover || isCheckingGameover) return false;
    if (GAME_SPEED == 1) return false;
    GAME_SPEED = 1;
    engine::Time::SetTimeScale(1);
    return true;
}

void StageControl::CheckGameOver() {
    isCheckingGameover = true;
    GAME_SPEED = 0;
    engine::Time::SetTimeScale(0);
    onContinueOffered.Invoke();
}

void StageControl::ResumeGameAndMakePlayerInvincible() {
    isCheckingGameover = false;
    GAME_SPEED = 1;
    engine::Time::SetTimeScale(1);
    StartBoost();
}

void StageControl::GameOver() {
    if (isGameover) return;
    DataControl::REWARD_VIDEO_USED = false;
    if (DataControl::_instance) DataControl::_instance->RecordDistance(currentRailPassed);
    isBoosting = false;
    distanceStack = 0;
    feverStack = 0;
    // The game-over screen shows the best with this run counted.
    onRunEnded.Invoke();
    isGameover = true;
    isCheckingGameover = false;
    engine::Time::SetTimeScale(kGameOverTimeScale);
    GAME_SPEED = 0;
    accTimeStack = 0;
    if (PlayerControl::_instance) PlayerControl::_instance->PlayerDeadWithLastForceAndPosition();
}

void StageControl::CleanAndGotoMenu() {
    engine::Time::SetTargetFrameRate(kTargetFrameRate);
    StartRoutine(DelayFlush());
}

engine::Routine StageControl::DelayFlush() {
    co_await wfeInstance;
    FlushGameComponents();
    GoToMenu();
    // The flushed objects are freed at the end of this frame; the collection runs after that.
    scene().RequestMemoryCollection();
}

void StageControl::FlushWreckage() {
    if (!wreckageParent) return;
    const auto& pieces = wreckageParent->children();
    for (std::size_t i = pieces.size(); i-- > 0;) engine::Destroy(&pieces[i]->object());
}

void StageControl::FlushGameComponents() {
    FlushWreckage();
    destroyMe::FlushAllDMs();
    if (SkidMarkControl::_instance) SkidMarkControl::_instance->FlushSkidMarks();
    if (railParent) {
        const auto& rails = railParent->children();
        for (std::size_t i = rails.size(); i-- > 0;) engine::Destroy(&rails[i]->object());
    }
    if (JuggernautScript* last = JuggernautScript::_jugg.get()) last->Remove();
}

void StageControl::GoToMenu() {
    RetreiveData();
    state = GameState::MENU;
    engine::Time::SetTimeScale(1);
    if (PlayerControl::_instance) PlayerControl::_instance->InitPlayer();
    onBackToMenu.Invoke();
    GAME_SPEED = 1;
    isGameover = false;
}

// ---- The player's track, a fixed belt of identical pieces that scrolls toward -z at the cart's speed in
// every state; a piece that falls behind the back edge jumps to the front.

namespace {
constexpr int kTrackCopies = 14;
constexpr float kTrackFrontZ = 50.0f;
}  // namespace

void StageControl::SetUpPlayerRailRoad() {
    if (playerRailRoad.empty() || !playerRailRoad[0]) return;
    engine::Node* first = playerRailRoad[0];
    playerRailRoad.reserve(playerRailRoad.size() + kTrackCopies);
    for (int n = -1; n >= -kTrackCopies; --n) {
        // A copy placed where the first piece is, then hung under the belt keeping those values as local.
        engine::SceneObject* copy = scene().Instantiate(first->object());
        if (!copy) continue;
        copy->node().SetParent(railForPlayerParent, false);
        playerRailRoad.push_back(&copy->node());
        copy->node().SetLocalPosition(first->localPosition() +
                                      engine::Vec3(0, 0, static_cast<float>(n) * railRoadLength));
    }
}

void StageControl::UpdatePlayerRailRoad() {
    const float count = static_cast<float>(playerRailRoad.size());
    const float backEdge = kTrackFrontZ - count * railRoadLength;
    prrdiv.z = -(PLAYER_SPEED * GAME_SPEED * engine::Time::deltaTime());
    // A piece that took a non-finite step would never come back to the belt: such a frame moves nothing.
    if (!std::isfinite(prrdiv.z)) prrdiv.z = 0;
    for (engine::Node* piece : playerRailRoad) {
        engine::Vec3 p = piece->localPosition() + prrdiv;
        if (p.z <= backEdge) p = engine::Vec3(0, 0, (p.z + kTrackFrontZ) - backEdge);
        piece->SetLocalPosition(p);
    }
}
