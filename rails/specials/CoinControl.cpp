// CoinControl: placeholder bodies while the headers settle.
#include "rails/specials/CoinControl.h"

void CoinControl::Awake() {}
void CoinControl::Start() {}
void CoinControl::Update() {}
void CoinControl::DoEatAnim() {}
