// ButtonExtension: picks the sprite from the setting and the finger, fires OnClick on release.
#include "ui/widgets/ButtonExtension.h"

#include "data/DataControl.h"
#include "engine/ui/ui_image.h"

bool ButtonExtension::SettingOn() const {
    switch (type) {
        case DATA_TYPE::VOLUME:
            return DataControl::PREFS_VOLUME == 1;
        case DATA_TYPE::VIBE:
            return DataControl::PREFS_VIBE == 1;
    }
    return false;  // a type outside the two values shows the disabled sprites
}

void ButtonExtension::ShowSprite(bool pressed) {
    if (!target) return;
    const bool on = SettingOn();
    if (on) {
        target->sprite = pressed ? enabled_pressed : enabled_released;
    } else {
        target->sprite = pressed ? disabled_pressed : disabled_released;
    }
}

void ButtonExtension::Start() {
    ShowSprite(false);
}

void ButtonExtension::OnPointerDown(const engine::PointerEvent& /*e*/) {
    ShowSprite(true);
}

void ButtonExtension::OnPointerUp(const engine::PointerEvent& /*e*/) {
    // Listeners first, so the released sprite shows the state they left behind.
    OnClick.Invoke();
    ShowSprite(false);
}
