// UI_pauseGamePopup: freezes the run on creation; the run resumes when the closing fade has finished.
#include "ui/popups/UI_pauseGamePopup.h"

#include "run/StageControl.h"
#include "ui/hud/UIControl.h"
#include "ui/popups/PopupLook.h"

void UI_pauseGamePopup::Awake() {
    _instance = this;
    if (UIControl::_instance) node().SetParent(&UIControl::_instance->node(), false);
    if (StageControl::_instance) StageControl::_instance->PauseGame();
    popuplook::Hide(bg, frame);
}

void UI_pauseGamePopup::Start() {
    popuplook::Open(bg, frame);
}

void UI_pauseGamePopup::OnDestroy() {
    // A newer popup may already have put itself in _instance, so the reference is cleared only
    // while it still points here.
    if (_instance == this) _instance.reset();
}

void UI_pauseGamePopup::OffPopup() {
    // A second call during the fade would start another close and resume the run twice.
    if (onClosing) return;
    onClosing = true;
    // The completion runs after this call has returned, so it captures a reference, not this.
    engine::Ref<engine::SceneObject> self(&sceneObject());
    popuplook::Close(bg, frame, [self] {
        engine::Destroy(self.get());
        if (StageControl::_instance) StageControl::_instance->ResumeGame();
    });
}
