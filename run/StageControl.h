// StageControl: the run controller, the one component on the stage object. It owns the run state, the
// per-frame dispatch (menu rails or the run update, then the player's track), the run lifecycle, boost
// mode, rail emission with the difficulty levels, and the working set of values every movement reads
// (held in its base, RunStage, for the cart and the rails below it).
// Its operations are spread over StageControl*.cpp by concern; all of them run on the frame thread.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "player/RunStage.h"
#include "run/GameState.h"

namespace engine {
class ParticleEmitter;
}  // namespace engine

class StageControl : public RunStage {
public:
    // The working set (GAME_SPEED, PLAYER_SPEED, currentPlayerRailSpeed...) and the run state the rails and
    // the cart read are RunStage's; this class keeps them current.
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
    engine::Template juggernaut;
    engine::Template coinPrefab;
    engine::Template coinWagonPrefab;
    engine::Template explosionPrefab;
    float distanceStack = 0;
    float accTimeStack = 0;
    float railPopupStack = 0;
    int currentLevel = 0;
    int NEXT_LEVELCHANGE = 0;
    bool isBreaking = false;
    bool isGameover = false;
    engine::ParticleEmitter* boostpps = nullptr;
    GameState state = GameState::MENU;
    float juggernautAppearStack = 0;
    engine::Node* railForPlayerParent = nullptr;
    std::vector<engine::Node*> playerRailRoad;
    float railRoadLength = 5.2f;
    int score = 0;
    float feverStack = 0;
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
    void CheckGameOver() override;
    void ResumeGameAndMakePlayerInvincible();
    void GameOver();
    void CleanAndGotoMenu();
    engine::Routine DelayFlush();
    void GoToMenu();
    void FlushGameComponents();
    void FlushWreckage();
    void BreakPlayer(bool _res);

    bool InGame() const override { return state == GameState::GAME; }

    // --- run update: its steps, called in this order every frame of a run ---
    void UpdateGame();
    struct RunFrame {  // the frame's scaled time and the tuning values it reads, held to their bounds
        float dt = 0, topTime = 1, gaugeSize = 1, feverTime = 1, topSpeed = 0, coinDelay = 0;
    };
    RunFrame ReadRunFrame() const;
    void AccelerateOrBrake(const RunFrame& f);
    void UpdateFever(const RunFrame& f);
    void UpdateScore(const RunFrame& f);
    void SendPassedRails(const RunFrame& f);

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
