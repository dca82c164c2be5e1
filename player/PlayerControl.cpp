// PlayerControl: creation, the run-time invincibility countdown, InitPlayer and SetInvincibleFor.
#include "player/PlayerControl.h"

void PlayerControl::Awake() {
    _instance = this;
}
void PlayerControl::Start() {}
void PlayerControl::Update() {}
void PlayerControl::OnTriggerEnter(engine::BoxCollider&) {}
void PlayerControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}
void PlayerControl::HandleContact(engine::SceneObject&) {}
void PlayerControl::PlayerDeadWithLastForceAndPosition() {}
void PlayerControl::PlayerDeadAnim(engine::Vec3, float) {}
engine::Node* PlayerControl::GetCameraTarget() {
    return cameraTarget;
}
void PlayerControl::StartBoostAnim() {}
engine::Routine PlayerControl::OffsetMove(float) {
    co_return;
}
void PlayerControl::EndBoostAnim() {}
void PlayerControl::ChangePlayerSkin(const engine::Template&) {}
void PlayerControl::InitPlayer() {}
void PlayerControl::SetInvincibleFor(float) {}
