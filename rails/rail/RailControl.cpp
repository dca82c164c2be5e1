// RailControl: placeholder bodies while the headers settle.
#include "rails/rail/RailControl.h"

void RailControl::Awake() {}
void RailControl::Start() {}
void RailControl::Update() {}
void RailControl::Init(float, bool) {}
void RailControl::UpdateWagons() {}
void RailControl::ActivateCollider() {}
void RailControl::ExplodeAllWagons() {}
void RailControl::DestroyByStageEnd() {}
int RailControl::ChoosePattern(const std::vector<float>&, float) {
    return 0;
}
