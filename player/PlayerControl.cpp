// PlayerControl: creation, restoring an intact cart (InitPlayer), the timed invincibility and its
// countdown in run time, the physics contact hook and dressing the cart in a skin's model.
#include "player/PlayerControl.h"

#include "data/DataControl.h"
#include "engine/gfx/material.h"
#include "engine/physics/box_collider.h"
#include "player/CameraControl.h"
#include "player/RunStage.h"
#include "player/WagonModel.h"

void PlayerControl::Awake() {
    _instance = this;
}

void PlayerControl::Start() {
    InitPlayer();
}

void PlayerControl::Update() {
    // Run time: a pause, the continue offer and the game over (GAME_SPEED 0) hold the countdown.
    if (invincibleTimestack >= 0) invincibleTimestack -= engine::Time::deltaTime() * RunStage::GAME_SPEED;
    if (invincibleTimestack <= 0) isInvincible = false;
}

void PlayerControl::OnTriggerEnter(engine::BoxCollider& other) {
    HandleContact(other.sceneObject());
}

void PlayerControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void PlayerControl::InitPlayer() {
    isInvincible = false;
    if (playerBooster) playerBooster->color = engine::Color(1, 1, 1, 0);
    if (playerBoosterCap) playerBoosterCap->SetLocalScale(engine::Vec3(0, 0, 0));
    if (DataControl* data = DataControl::_instance; data && !data->wagonModelPrefabList.empty()) {
        // A damaged save can name a skin the list does not have: wear the first skin then.
        const auto& skins = data->wagonModelPrefabList;
        int skin = DataControl::PLAYER_CURRENT_SKIN;
        if (skin < 0 || skin >= static_cast<int>(skins.size())) skin = 0;
        ChangePlayerSkin(skins[static_cast<std::size_t>(skin)]);
    }
    state = PlayerBodyState::NORMAL;
    if (debrisGuard) debrisGuard->enabled = true;
    if (CameraControl::_instance) CameraControl::_instance->SetCameraState(CameraPhase::LOOKAT_PLAYER);
}

void PlayerControl::SetInvincibleFor(float _time) {
    isInvincible = true;
    invincibleTimestack = _time;
    if (WagonModel* model = currentModelController.get()) model->AnimInvincibleShader();
}

// ---- Dressing the cart in a skin's wagon model.

void PlayerControl::ChangePlayerSkin(const engine::Template& _skin) {
    if (!playerModelSlot) return;
    // The old model goes at the end of the frame. One already on its way out is passed over, so that two
    // changes in one frame do not leave two models in the slot.
    for (engine::Node* child : playerModelSlot->children()) {
        if (child->object().isDestroyed()) continue;
        engine::Destroy(&child->object());
        break;
    }
    currentModelController = nullptr;
    wagonBodyObject_ = nullptr;
    engine::SceneObject* copy = scene().Spawn(_skin, playerModelSlot);
    if (!copy) return;
    WagonModel* model = copy->Get<WagonModel>();
    currentModelController = model;
    if (!model) return;
    model->isPlayerBody = true;
    if (model->wagonBody) wagonBodyObject_ = &model->wagonBody->object();
    playerModelSlot->SetLocalEulerAngles(model->InitialModelRotationUsedByPlayer);
}
