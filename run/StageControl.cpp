// StageControl: creation, the per-frame dispatch and the run lifecycle.
#include "run/StageControl.h"

void StageControl::Awake() {
    _instance = this;
}
void StageControl::Update() {}
void StageControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}
void StageControl::RetreiveData() {}
void StageControl::StartGame() {}
bool StageControl::PauseGame() {
    return false;
}
bool StageControl::ResumeGame() {
    return false;
}
void StageControl::CheckGameOver() {}
void StageControl::ResumeGameAndMakePlayerInvincible() {}
void StageControl::GameOver() {}
void StageControl::CleanAndGotoMenu() {}
engine::Routine StageControl::DelayFlush() {
    co_return;
}
void StageControl::GoToMenu() {}
void StageControl::FlushGameComponents() {}
void StageControl::FlushWreckage() {}
void StageControl::BreakPlayer(bool _res) {
    isBreaking = _res;
}
void StageControl::UpdateGame() {}
void StageControl::StartBoost() {}
void StageControl::OffBoost() {}
void StageControl::CheckBoost() {}
void StageControl::SendRail(float, bool) {}
void StageControl::UpdateMenuRails() {}
void StageControl::RefreshByData() {}
void StageControl::CheckAchievement() {}
void StageControl::SetUpPlayerRailRoad() {}
void StageControl::UpdatePlayerRailRoad() {}
