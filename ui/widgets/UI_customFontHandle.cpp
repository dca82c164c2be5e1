// UI_customFontHandle: finds its label once and writes through it.
#include "ui/widgets/UI_customFontHandle.h"

#include "engine/ui/ui_text.h"

void UI_customFontHandle::SetText(const std::string& _txt) {
    if (!txt) txt = sceneObject().Get<engine::UIText>();
    if (engine::UIText* label = txt.get()) label->SetText(_txt);
}
