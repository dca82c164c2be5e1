// CoinWagonControl: the coin wagon's trip from the stage start to the cart, its single burst into coins,
// and its removal 7 seconds later or past the stage end.
#include "rails/specials/CoinWagonControl.h"

#include "player/PlayerControl.h"
#include "player/RunStage.h"
#include "rails/wagon/WagonControl.h"

void CoinWagonControl::Awake() {
    if (RunStage* stage = RunStage::current) {
        // The parent goes first with local values kept; the world position set next then holds
        // whatever the stage's own offset is.
        node().SetParent(&stage->node(), false);
        if (stage->stageStarts) node().SetPosition(stage->stageStarts->position());
    }
    // ActivateRidgedBody reads wt when the wagon breaks, and only COIN gives its coin pieces a
    // CoinControl, so the type must be set before any blast.
    if (WagonControl* w = _thisWagon.get()) w->wt = WagonType::COIN;
}

void CoinWagonControl::Update() {
    const float dt = engine::Time::deltaTime();
    node().SetLocalPosition(node().localPosition() +
                            engine::Vec3(0, 0, -dt * RunStage::PLAYER_SPEED * RunStage::GAME_SPEED));

    PlayerControl* player = PlayerControl::_instance;
    // True again on every frame after the cart is reached; the flag in Explode makes the later
    // calls do nothing.
    if (player && node().position().z <= player->node().position().z) Explode();

    if (isExploded) {
        timer -= dt;
        if (timer < 0) {
            engine::Destroy(&sceneObject());
            return;
        }
    }
    RunStage* stage = RunStage::current;
    if (stage && stage->stageEnds && node().position().z <= stage->stageEnds->position().z) {
        engine::Destroy(&sceneObject());
    }
}

void CoinWagonControl::Explode() {
    if (isExploded) return;
    // Set before the wagon is looked up, so the 7-second removal runs even when there is no wagon
    // to break.
    isExploded = true;
    WagonControl* w = _thisWagon.get();
    PlayerControl* player = PlayerControl::_instance;
    if (!w) return;
    // While wt is COIN the break-up throws pieces by random impulses scaled with PLAYER_SPEED, so
    // neither this spot nor the 5 alters the throw.
    const engine::Vec3 spot =
        (player ? player->node().position() : node().position()) + engine::Vec3(0, 0, 1);
    w->ExplodeThis(spot, 5);
}
