// WreckageControl: placeholder bodies while the headers settle.
#include "rails/debris/WreckageControl.h"

void WreckageControl::Awake() {}
void WreckageControl::Update() {}
void WreckageControl::OnCollisionEnter(const engine::Collision&) {}
