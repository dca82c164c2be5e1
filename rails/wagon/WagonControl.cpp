// WagonControl: placeholder bodies while the headers settle.
#include "rails/wagon/WagonControl.h"

void WagonControl::Awake() {}
void WagonControl::OnDestroy() {}
void WagonControl::ExplodeThis(engine::Vec3, float) {}
void WagonControl::CheckRadiusAndExplode(engine::Vec3, float) {}
void WagonControl::ActivateRidgedBody(engine::Vec3, float) {}
engine::Routine WagonControl::DelayAddForce(engine::SceneObject*, engine::Vec3) {
    co_return;
}
void WagonControl::AnimInvincibleShader() {}
engine::Routine WagonControl::animInvincible() {
    co_return;
}
void WagonControl::SetGrayShade() {}
void WagonControl::RevealShade() {}
void WagonControl::AnimThisBody() {}
