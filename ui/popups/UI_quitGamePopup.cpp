// UI_quitGamePopup: asks before quitting; closing only removes it, confirming quits at once.
#include "ui/popups/UI_quitGamePopup.h"

#include "ui/hud/UIControl.h"
#include "ui/popups/PopupLook.h"

void UI_quitGamePopup::Awake() {
    _instance = this;
    if (UIControl::_instance) node().SetParent(&UIControl::_instance->node(), false);
    popuplook::Hide(bg, frame);
}

void UI_quitGamePopup::Start() {
    popuplook::Open(bg, frame);
}

void UI_quitGamePopup::OnDestroy() {
    if (_instance == this) _instance.reset();
}

void UI_quitGamePopup::OffPopup() {
    if (onClosing) return;
    onClosing = true;
    engine::Ref<engine::SceneObject> self(&sceneObject());
    popuplook::Close(bg, frame, [self] { engine::Destroy(self.get()); });
}

void UI_quitGamePopup::OffGame() {
    // The app's loop saves the record on the way out (DataControl::OnApplicationQuit).
    scene().RequestQuit();
}
