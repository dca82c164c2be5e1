// PlayerControl: dressing the cart in a skin's wagon model.
#include "player/PlayerControl.h"
#include "player/WagonModel.h"

void PlayerControl::ChangePlayerSkin(const engine::Template& _skin) {
    if (!playerModelSlot) return;
    // The old model goes at the end of the frame. One already on its way out is passed over, so that two
    // changes in one frame do not leave two models in the slot.
    for (engine::Node* child : playerModelSlot->children()) {
        if (child->object().isDestroyed()) continue;
        engine::Destroy(&child->object());
        break;
    }
    currentModelController = nullptr;
    wagonBodyObject_ = nullptr;
    engine::SceneObject* copy = scene().Spawn(_skin, playerModelSlot);
    if (!copy) return;
    WagonModel* model = copy->Get<WagonModel>();
    currentModelController = model;
    if (!model) return;
    model->isPlayerBody = true;
    if (model->wagonBody) wagonBodyObject_ = &model->wagonBody->object();
    playerModelSlot->SetLocalEulerAngles(model->InitialModelRotationUsedByPlayer);
}
