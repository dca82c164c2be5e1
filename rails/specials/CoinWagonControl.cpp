// CoinWagonControl: placeholder bodies while the headers settle.
#include "rails/specials/CoinWagonControl.h"

void CoinWagonControl::Awake() {}
void CoinWagonControl::Update() {}
void CoinWagonControl::Explode() {}
