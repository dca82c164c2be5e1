// EnemyControl: placeholder bodies while the headers settle.
#include "rails/rail/EnemyControl.h"

void EnemyControl::Awake() {}
void EnemyControl::Activate() {}
engine::Node* EnemyControl::AddLocalPosition(engine::Vec3) {
    return &node();
}
void EnemyControl::ActivateCollider() {}
void EnemyControl::DeactivateCollider() {}
void EnemyControl::ExplodeThis(engine::Vec3) {}
