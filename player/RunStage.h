// RunStage: the run as the things moving in it see it. The run controller derives from it and keeps it
// current; the cart and the rails read it (and report a fatal contact through it) without knowing the
// controller above them. One live stage at a time, named by `current`.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/core.h"

namespace engine {
struct Material;
}  // namespace engine

class RunStage : public engine::Behaviour {
public:
    // --- working set (process-wide; copies refreshed from the tuning at every start, live values written
    // every frame by the run) ---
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

    static inline RunStage* current = nullptr;

    // --- what the rails spawn and where they go (scene-wired) ---
    engine::Template enemyPrefab;
    engine::Template smallExplosionPrefab;
    engine::Template largeExplosionPrefab;
    std::shared_ptr<engine::Material> timedInvinceMat;
    engine::Node* railParent = nullptr;
    engine::Node* stageStarts = nullptr;
    engine::Node* stageEnds = nullptr;
    engine::Node* wreckageParent = nullptr;
    engine::WaitEndOfFrame wfeInstance;

    // --- run state the rails and the cart read ---
    int currentRailPassed = 0;
    float CURRENT_RAIL_APPEAR_RATE = 0;
    std::vector<float> CURRENT_WAGON_PATTERN_RATE = std::vector<float>(13, 0.0f);
    bool isCheckingGameover = false;
    bool isBoosting = false;

    // Whether a run is on: from its start until the way back to the title (a pause, the continue offer and
    // the game over's wreck are all still in it).
    virtual bool InGame() const = 0;
    // A fatal contact: the run freezes and offers the continue.
    virtual void CheckGameOver() = 0;
};
