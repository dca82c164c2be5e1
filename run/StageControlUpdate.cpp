// StageControl: the run update. Every frame of a run it turns the brake into speed, fills or drains the
// fever gauge, sends juggernauts and boost coins, turns distance into score and rails, publishes the
// world's displacement for the frame and tells the screens the gauge's fill.
#include "data/DataControl.h"
#include "data/TuningLimits.h"
#include "rails/debris/SkidMarkControl.h"
#include "run/StageControl.h"

void StageControl::UpdateGame() {
    const float dt = engine::Time::deltaTime() * GAME_SPEED;
    // The divisors and the directly read values, held to the tuning bounds: a time of 0 or less means "at
    // once" (the shortest time is far below a frame), never a division by zero.
    const float topTime = tuning_limits::Divisor(ZERO_MAX_TIME);
    const float gaugeSize = tuning_limits::Divisor(FEVER_STACK_CAPACITY);
    const float feverTime = tuning_limits::Divisor(FEVER_RUNTIME);
    const float topSpeed = tuning_limits::Speed(DataControl::PLAYER_MAX_SPEED);
    const float coinDelay = tuning_limits::Delay(DataControl::COIN_WAGON_APPEAR_DELAY);

    // 1. Acceleration and braking; a boost accelerates whatever the finger does.
    if (isBoosting || !isBreaking) {
        accTimeStack += dt * (1.0f / topTime);
        if (accTimeStack > topTime) accTimeStack = topTime;
        juggernautAppearStack = 0;
    } else {
        accTimeStack -= dt * (tuning_limits::Ratio(BREAK_RATIO) / topTime);
        if (accTimeStack <= 0) {
            accTimeStack = 0;
        } else if (SkidMarkControl::_instance) {
            SkidMarkControl::_instance->AddSkidMark();  // a stopped cart leaves no marks
        }
        juggernautAppearStack += dt;
        if (juggernautAppearStack >= DataControl::GAME_OVER_DELAY) {
            scene().Spawn(juggernaut);
            juggernautAppearStack = 0;
        }
    }

    // 2. Speed follows the stack: its share of the time to top speed.
    PLAYER_SPEED = accTimeStack / topTime * topSpeed;

    // 3. Fever: a boost drains the gauge over its runtime and spills coins; otherwise driving fills it,
    // braking empties it, and a full gauge starts the boost.
    if (isBoosting) {
        feverStack -= dt / feverTime * gaugeSize;
        coinWagonTimestack += dt;
        if (coinWagonTimestack >= coinDelay) {
            coinWagonTimestack -= coinDelay;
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
        PLAYER_SPEED = topSpeed + tuning_limits::Speed(DataControl::BOOST_SPEED);
    } else {
        if (feverStack < gaugeSize) {
            if (isBreaking) {
                feverStack -= dt * FEVER_STACK_LOSS_PER_SECOND;
            } else {
                feverStack += dt * FEVER_STACK_PER_SECOND;
            }
        } else {
            // The gauge filled last frame: the boost starts one frame after it is full.
            StartBoost();
        }
        if (feverStack < 0) feverStack = 0;
        if (feverStack > gaugeSize) feverStack = gaugeSize;
    }

    // 4. Score: at most one point per frame, the rest waits in the stack.
    distanceStack += dt * PLAYER_SPEED;
    if (distanceStack >= DISTANCE_RATE_PER_SCORE) {
        distanceStack -= DISTANCE_RATE_PER_SCORE;
        score += 1;
        onScoreChanged.Invoke(score);
    }

    // 5. Rails: as many as the distance covers (a spacing of 0 or less would never end the loop).
    railPopupStack += dt * PLAYER_SPEED;
    while (RAIL_POPUPS_PER_SECOND > 0 && railPopupStack >= RAIL_POPUPS_PER_SECOND) {
        railPopupStack -= RAIL_POPUPS_PER_SECOND;
        currentRailPassed += 1;
        CheckAchievement();
        SendRail(railPopupStack, false);
        RefreshByData();
    }

    // 6. The world's displacement for this frame.
    currentPlayerRailSpeed.z = -(dt * PLAYER_SPEED);

    // 7. The screens follow: the fever gauge next to the cart, filled to the gauge's share.
    onRunFrameShown.Invoke(feverStack / gaugeSize);
}
