// StageControl: the run controller, the one component on the stage object. It owns the run state, the
// per-frame dispatch (menu rails or the run update, then the player's track), the run lifecycle, boost
// mode, rail emission with the difficulty levels, and the working set of values every movement reads.
// Its operations are spread over StageControl*.cpp by concern; all of them run on the frame thread.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "run/GameState.h"

namespace engine {
struct Material;
class ParticleEmitter;
}  // namespace engine

class StageControl : public engine::Behaviour {
public:
    // --- working set (process-wide; copies refreshed by RetreiveData, live values written every frame) ---
    static inline float GAME_SPEED = 1;
    static inline float PLAYER_SPEED = 5;
    static inline float ZERO_MAX_TIME = 0;
    static inline float BREAK_RATIO = 0;
    static inline float FEVER_STACK_CAPACITY = 0;
    static inline float FEVER_STACK_PER_SECOND = 0;
    static inline float FEVER_STACK_LOSS_PER_SECOND = 0;
    static inline float FEVER_RUNTIME = 0;
    static inline float ENEMY_MIN_SPEED = 0;
    static inline float ENEMY_MAX_SPEED = 0;
    static inline float RAIL_POPUPS_PER_SECOND = 1;  // a distance (units between two rails), not a rate
    static inline float DISTANCE_RATE_PER_SCORE = 1;
    static inline engine::Vec3 currentPlayerRailSpeed{0, 0, 0};

    static inline StageControl* _instance = nullptr;

    // --- what the run tells the screens above it, synchronously, at the point it happens ---
    engine::Event<> onRunStarted;          // StartGame: score back to 0
    engine::Event<int> onScoreChanged;     // a point scored, with the new score
    engine::Event<> onContinueOffered;     // CheckGameOver: the run froze on a fatal contact
    engine::Event<> onRunEnded;            // GameOver: the distance is recorded
    engine::Event<> onBackToMenu;          // GoToMenu: the cart is reset
    engine::Event<> onBoostStarted;        // StartBoost (a full gauge, or the continue)
    engine::Event<> onBoostFrame;          // every frame of a boost
    engine::Event<> onBoostEnded;          // OffBoost
    engine::Event<float> onRunFrameShown;  // the end of a run frame, with the fever gauge's fill (0 to 1)

    // --- scene-wired fields and run state, in the controller's own order ---
    engine::Template railPrefab;
    engine::Template enemyPrefab;
    engine::Template juggernaut;
    engine::Template coinPrefab;
    engine::Template coinWagonPrefab;
    engine::Template explosionPrefab;
    engine::Template smallExplosionPrefab;
    engine::Template largeExplosionPrefab;
    std::shared_ptr<engine::Material> timedInvinceMat;
    float distanceStack = 0;
    float accTimeStack = 0;
    float railPopupStack = 0;
    int currentLevel = 0;
    int currentRailPassed = 0;
    float CURRENT_RAIL_APPEAR_RATE = 0;
    std::vector<float> CURRENT_WAGON_PATTERN_RATE = std::vector<float>(13, 0.0f);
    int NEXT_LEVELCHANGE = 0;
    bool isBreaking = false;
    bool isGameover = false;
    bool isCheckingGameover = false;
    engine::Node* railParent = nullptr;
    engine::Node* stageStarts = nullptr;
    engine::Node* stageEnds = nullptr;
    engine::Node* wreckageParent = nullptr;
    engine::ParticleEmitter* boostpps = nullptr;
    GameState state = GameState::MENU;
    float juggernautAppearStack = 0;
    engine::Node* railForPlayerParent = nullptr;
    std::vector<engine::Node*> playerRailRoad;
    float railRoadLength = 5.2f;
    int score = 0;
    float feverStack = 0;
    bool isBoosting = false;
    engine::WaitEndOfFrame wfeInstance;
    float coinWagonTimestack = 0;
    int coinEmit = 0;
    engine::Vec3 prrdiv{0, 0, 0};

    // --- engine hooks: creation and the per-frame dispatch ---
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // --- working set ---
    void RetreiveData();

    // --- run lifecycle ---
    void StartGame();
    bool PauseGame();
    bool ResumeGame();
    void CheckGameOver();
    void ResumeGameAndMakePlayerInvincible();
    void GameOver();
    void CleanAndGotoMenu();
    engine::Routine DelayFlush();
    void GoToMenu();
    void FlushGameComponents();
    void FlushWreckage();
    void BreakPlayer(bool _res);

    // --- run update ---
    void UpdateGame();

    // --- boost ---
    void StartBoost();
    void OffBoost();
    void CheckBoost();

    // --- rail emission and levels ---
    void SendRail(float _timedelta, bool _onlySafe);
    void UpdateMenuRails();
    void RefreshByData();
    void CheckAchievement();
    // Live rails under railParent (menu rails never scroll away, so the menu caps them).
    std::size_t WaitingRails() const;

    // --- player track ---
    void SetUpPlayerRailRoad();
    void UpdatePlayerRailRoad();
};
