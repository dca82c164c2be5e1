// UI_GameOverPopup: hangs under the HUD with the card of the run; its control returns to the title and
// removes it.
#include "ui/popups/UI_GameOverPopup.h"

#include "run/StageControl.h"
#include "ui/hud/UIControl.h"
#include "ui/popups/UI_GameOverBoard.h"

void UI_GameOverPopup::Awake() {
    if (UIControl::_instance) node().SetParent(&UIControl::_instance->node(), false);
    if (board) board->Show(UIControl::_instance ? UIControl::_instance->CurrentRunSummary() : RunSummary{});
}

void UI_GameOverPopup::ToMain() {
    if (StageControl::_instance) StageControl::_instance->CleanAndGotoMenu();
    Close();
}

void UI_GameOverPopup::Close() {
    engine::Destroy(&sceneObject());
}
