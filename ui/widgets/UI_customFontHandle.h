// UI_customFontHandle: a thin setter for the rich text label on its own scene object (the HUD's coin and
// best-distance labels). The label is looked up on first use and again only if it has been destroyed.
#pragma once
#include <string>

#include "engine/core/core.h"
#include "engine/ui/ui_text.h"  // engine::Ref<UIText>::get needs the whole class

class UI_customFontHandle : public engine::Behaviour {
public:
    void SetText(const std::string& _txt);

    // The label last written, or null.
    engine::UIText* label() const { return txt.get(); }

private:
    engine::Ref<engine::UIText> txt;
};
