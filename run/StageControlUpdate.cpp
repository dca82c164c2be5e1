// StageControl: the run update. Every frame of a run it turns the brake into speed, fills or drains the
// fever gauge, sends juggernauts and boost coins, turns distance into score and rails, publishes the
// world's displacement for the frame and keeps the fever gauge next to the cart on screen.
#include "data/DataControl.h"
#include "data/TuningLimits.h"
#include "engine/gfx/camera.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "player/CameraControl.h"
#include "player/PlayerControl.h"
#include "rails/debris/SkidMarkControl.h"
#include "run/StageControl.h"
#include "ui/hud/UIControl.h"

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

    // 2. Speed.
    PLAYER_SPEED = accTimeStack / topTime * topSpeed;

    // 3. Fever.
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
        if (UIControl::_instance) UIControl::_instance->RefreshBoostGaugeColor();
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
        if (UIControl::_instance) UIControl::_instance->SetPlayerScore(score);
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

    // 7. The fever gauge follows the cart on screen: the node gets the pixel point with the distance from
    // the camera as z, and the gauge's rect is moved onto the matching canvas point.
    UIControl* hud = UIControl::_instance;
    if (!hud) return;
    const CameraControl* rig = CameraControl::_instance;
    const PlayerControl* cart = PlayerControl::_instance;
    if (hud->feverGaugePosition && rig && rig->mainCamera && cart) {
        const engine::Vec3 screen = rig->mainCamera->WorldToScreenPoint(cart->node().position());
        hud->feverGaugePosition->SetPosition(screen);
        auto* rect = hud->feverGaugePosition->object().Get<engine::UIRect>();
        const auto* canvas = scene().GetSystem<engine::UICanvas>();
        if (rect && canvas) rect->SetCanvasPosition(canvas->ScreenToCanvas(engine::Vec2(screen.x, screen.y)));
    }
    if (hud->feverGauge) {
        hud->feverGauge->SetFillAmount(feverStack / gaugeSize);
        if (hud->feverGaugeWhite) hud->feverGaugeWhite->SetFillAmount(hud->feverGauge->fillAmount());
    }
}
