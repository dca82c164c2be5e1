// StageControl: the run update. Every frame of a run it turns the brake into speed, fills or drains the
// fever gauge, sends juggernauts and boost coins, turns distance into score and rails, publishes the
// world's displacement for the frame and tells the screens the gauge's fill.
#include "data/DataControl.h"
#include "data/TuningLimits.h"
#include "rails/debris/SkidMarkControl.h"
#include "run/StageControl.h"

StageControl::RunFrame StageControl::ReadRunFrame() const {
    // The divisors and the directly read values, held to the tuning bounds: a time of 0 or less means "at
    // once" (the shortest time is far below a frame), never a division by zero.
    RunFrame f;
    f.dt = engine::Time::deltaTime() * GAME_SPEED;
    f.topTime = tuning_limits::Divisor(ZERO_MAX_TIME);
    f.gaugeSize = tuning_limits::Divisor(FEVER_STACK_CAPACITY);
    f.feverTime = tuning_limits::Divisor(FEVER_RUNTIME);
    f.topSpeed = tuning_limits::Speed(DataControl::PLAYER_MAX_SPEED);
    f.coinDelay = tuning_limits::Delay(DataControl::COIN_WAGON_APPEAR_DELAY);
    return f;
}

void StageControl::UpdateGame() {
    const RunFrame f = ReadRunFrame();
    AccelerateOrBrake(f);
    // Speed follows the stack: its share of the time to top speed (a boost overrides it below).
    PLAYER_SPEED = accTimeStack / f.topTime * f.topSpeed;
    UpdateFever(f);
    UpdateScore(f);
    SendPassedRails(f);
    // The world's displacement for this frame.
    currentPlayerRailSpeed.z = -(f.dt * PLAYER_SPEED);
    // The screens follow: the fever gauge next to the cart, filled to the gauge's share.
    onRunFrameShown.Invoke(feverStack / f.gaugeSize);
}

// A boost accelerates whatever the finger does; braking slows the cart, leaves skid marks and, held long
// enough, sends the juggernaut.
void StageControl::AccelerateOrBrake(const RunFrame& f) {
    if (isBoosting || !isBreaking) {
        accTimeStack += f.dt * (1.0f / f.topTime);
        if (accTimeStack > f.topTime) accTimeStack = f.topTime;
        juggernautAppearStack = 0;
    } else {
        accTimeStack -= f.dt * (tuning_limits::Ratio(BREAK_RATIO) / f.topTime);
        if (accTimeStack <= 0) {
            accTimeStack = 0;
        } else if (SkidMarkControl::_instance) {
            SkidMarkControl::_instance->AddSkidMark();  // a stopped cart leaves no marks
        }
        juggernautAppearStack += f.dt;
        if (juggernautAppearStack >= DataControl::GAME_OVER_DELAY) {
            scene().Spawn(juggernaut);
            juggernautAppearStack = 0;
        }
    }
}

// A boost drains the gauge over its runtime and spills coins; otherwise driving fills it, braking empties
// it, and a full gauge starts the boost.
void StageControl::UpdateFever(const RunFrame& f) {
    if (isBoosting) {
        feverStack -= f.dt / f.feverTime * f.gaugeSize;
        coinWagonTimestack += f.dt;
        if (coinWagonTimestack >= f.coinDelay) {
            coinWagonTimestack -= f.coinDelay;
            if (coinEmit > 0) {
                scene().Spawn(coinPrefab);
                --coinEmit;
            }
        }
        onBoostFrame.Invoke();
        if (feverStack < 0) {
            feverStack = 0;
            OffBoost();
        }
        PLAYER_SPEED = f.topSpeed + tuning_limits::Speed(DataControl::BOOST_SPEED);
    } else {
        if (feverStack < f.gaugeSize) {
            if (isBreaking) {
                feverStack -= f.dt * FEVER_STACK_LOSS_PER_SECOND;
            } else {
                feverStack += f.dt * FEVER_STACK_PER_SECOND;
            }
        } else {
            // The gauge filled last frame: the boost starts one frame after it is full.
            StartBoost();
        }
        if (feverStack < 0) feverStack = 0;
        if (feverStack > f.gaugeSize) feverStack = f.gaugeSize;
    }
}

// At most one point per frame; the rest waits in the stack.
void StageControl::UpdateScore(const RunFrame& f) {
    distanceStack += f.dt * PLAYER_SPEED;
    if (distanceStack >= DISTANCE_RATE_PER_SCORE) {
        distanceStack -= DISTANCE_RATE_PER_SCORE;
        score += 1;
        onScoreChanged.Invoke(score);
    }
}

// As many rails as the distance covers (a spacing of 0 or less would never end the loop).
void StageControl::SendPassedRails(const RunFrame& f) {
    railPopupStack += f.dt * PLAYER_SPEED;
    while (RAIL_POPUPS_PER_SECOND > 0 && railPopupStack >= RAIL_POPUPS_PER_SECOND) {
        railPopupStack -= RAIL_POPUPS_PER_SECOND;
        currentRailPassed += 1;
        CheckAchievement();
        SendRail(railPopupStack, false);
        RefreshByData();
    }
}
