// RailSetControl: keeps railSetWidth in step with the child count while a scene is being authored.
#include "rails/rail/RailSetControl.h"

void RailSetControl::Update() {
    if (!isAuthoring) return;
    railSetWidth = static_cast<float>(node().childCount());
}
