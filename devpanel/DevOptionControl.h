// DevOptionControl: the developer panel. Fills one row per tuning value before its first frame, parses
// every row back into the tuning set on commit (a row that is not understood stores 0 and turns red), and
// closes by destroying itself. Nothing it writes is ever saved.
#pragma once
#include <vector>

#include "engine/core/core.h"

class DebugInputControl;

class DevOptionControl : public engine::Behaviour {
public:
    DebugInputControl* PLAYER_MAX_SPEED = nullptr;
    DebugInputControl* PLAYER_INITIAL_SPEED = nullptr;
    DebugInputControl* BOOST_SPEED = nullptr;
    DebugInputControl* ZERO_MAX_TIME = nullptr;
    DebugInputControl* BREAK_RATIO = nullptr;
    DebugInputControl* FEVER_STACK_CAPACITY = nullptr;
    DebugInputControl* FEVER_STACK_PER_SECOND = nullptr;
    DebugInputControl* FEVER_STACK_LOSS_PER_SECOND = nullptr;
    DebugInputControl* FEVER_RUNTIME = nullptr;
    DebugInputControl* ENEMY_MIN_SPEED = nullptr;
    DebugInputControl* ENEMY_MAX_SPEED = nullptr;
    DebugInputControl* GAME_OVER_DELAY = nullptr;
    DebugInputControl* RAIL_APPEAR_RATE = nullptr;
    DebugInputControl* LEVEL_INTERVAL_PER_RAIL = nullptr;
    DebugInputControl* COIN_WAGON_APPEAR_DELAY = nullptr;
    DebugInputControl* JUGGERNAUT_SPEED = nullptr;
    // Row i shows and replaces level i of DataControl::WAGON_PATTERN_RATE.
    std::vector<DebugInputControl*> WAGON_PATTERN_RATE;

    void Start() override;

    void CommitInd(DebugInputControl* _row, float& _var);
    void CommitInd(DebugInputControl* _row, int& _var);
    void CommitInd(DebugInputControl* _row, bool& _var);
    void CommitInd(DebugInputControl* _row, std::vector<float>& _var);
    void CommitValues();
    void CLose();

private:
    void FillScalar(DebugInputControl* _row, const char* _label, float _value);
    void FillArray(DebugInputControl* _row, const std::string& _label, const std::vector<float>& _value);
};
