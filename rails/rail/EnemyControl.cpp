// EnemyControl: the wagon slot's model choice on creation and its three states (created, activated,
// exploded) guarding movement, arming and the explosion. A model broken by a blast explodes its slot too.
#include "rails/rail/EnemyControl.h"

#include <cmath>

#include "data/DataControl.h"
#include "engine/physics/box_collider.h"
#include "player/RunStage.h"
#include "rails/wagon/WagonControl.h"

void EnemyControl::Awake() {
    DataControl* data = DataControl::_instance;
    if (!data) return;
    // Enemy wagons wear skins 1 and 2 of the cart's model list, skin 2 one time in four.
    const std::size_t entry = engine::Random::Range(1, 5) == 1 ? 2 : 1;
    if (entry >= data->wagonModelPrefabList.size()) return;
    engine::SceneObject* model =
        scene().Spawn(data->wagonModelPrefabList[entry], modelSlot ? modelSlot : &node());
    if (!model) return;
    thisWagonModel = model->Get<WagonControl>();
    if (WagonControl* wagon = thisWagonModel.get()) {
        engine::Ref<EnemyControl> self(this);
        wagon->onBreakUp = [self] {
            if (EnemyControl* slot = self.get()) slot->ModelBrokeUp();
        };
    }
}

void EnemyControl::ModelBrokeUp() {
    if (isAnimatingPhysics) return;
    isActivated = false;
    isAnimatingPhysics = true;
    if (col) col->enabled = false;
}

void EnemyControl::Activate() {
    if (isAnimatingPhysics || isActivated) return;
    isActivated = true;
}

engine::Node* EnemyControl::AddLocalPosition(engine::Vec3 _dir) {
    if (isActivated && !isAnimatingPhysics) {
        node().SetLocalPosition(node().localPosition() + _dir);
        velocity = std::abs(_dir.x);
        speed = _dir;
    }
    return &node();
}

void EnemyControl::ActivateCollider() {
    if (isActivated && !isAnimatingPhysics && col) col->enabled = true;
}

// Nothing disarms a slot: once armed, its collider stays on until the slot explodes.
void EnemyControl::DeactivateCollider() {}

void EnemyControl::ExplodeThis(engine::Vec3 _explodePosition) {
    if (!isActivated || isAnimatingPhysics) return;
    isActivated = false;
    isAnimatingPhysics = true;
    if (col) col->enabled = false;
    if (WagonControl* model = thisWagonModel.get())
        model->ExplodeThis(_explodePosition, RunStage::PLAYER_SPEED);
}
