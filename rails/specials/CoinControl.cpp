// CoinControl: the coin's move to the stage start, its bob and spin while it drifts with the ground, and
// its collection when it reaches the cart's z (its x does not matter).
#include "rails/specials/CoinControl.h"

#include <cmath>

#include "data/DataControl.h"
#include "player/PlayerControl.h"
#include "player/RunStage.h"
#include "services/SoundControl.h"

void CoinControl::Awake() {
    if (coinModel) modelinitposition = coinModel->localPosition();
}

void CoinControl::Start() {
    RunStage* stage = RunStage::current;
    if (!stage) return;
    node().SetParent(&stage->node(), false);
    if (stage->stageStarts) node().SetPosition(stage->stageStarts->position());
}

void CoinControl::Update() {
    // A coin piece of a broken coin wagon has no model: it stays plain debris.
    if (isEatten || !coinModel) return;
    timestack += engine::Time::deltaTime() * RunStage::GAME_SPEED * moveTimeMag;
    modelMoveHeight.y = moveHeight * std::abs(std::sin(timestack));
    coinModel->SetLocalPosition(modelinitposition + modelMoveHeight);
    // 3 degrees per frame, about rotateAmount in the model's own axes.
    coinModel->SetLocalRotation(coinModel->localRotation() * engine::QuatFromEuler(rotateAmount * 3.0f));

    node().SetPosition(node().position() + RunStage::currentPlayerRailSpeed);

    PlayerControl* player = PlayerControl::_instance;
    if (player && node().position().z <= player->node().position().z + 1) DoEatAnim();
}

void CoinControl::DoEatAnim() {
    if (isEatten) return;
    isEatten = true;
    DataControl::EarnCoins(1);
    if (PlayerControl* cart = PlayerControl::_instance) cart->onCoinCollected.Invoke();
    if (SoundControl* sound = SoundControl::_instance) sound->PlayIngameSound(IngameSounds::COIN);
    engine::Destroy(&sceneObject());
}
