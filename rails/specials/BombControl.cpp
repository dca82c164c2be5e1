// BombControl: placeholder bodies while the headers settle.
#include "rails/specials/BombControl.h"

void BombControl::Awake() {}
void BombControl::Start() {}
void BombControl::Update() {}
void BombControl::Explode() {}
