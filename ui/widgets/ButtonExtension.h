// ButtonExtension: a two-state toggle button for a stored setting (sound or vibration). It shows one of
// four sprites, chosen by the setting (on only when it is exactly 1) and by whether the finger is down,
// and fires OnClick on every pointer-up, even after the finger slid off.
#pragma once
#include <string>

#include "engine/core/core.h"

namespace engine {
class UIImage;
}

class ButtonExtension : public engine::Behaviour {
public:
    enum class DATA_TYPE : int { VOLUME = 0, VIBE = 1 };

    std::string enabled_pressed;
    std::string enabled_released;
    std::string disabled_pressed;
    std::string disabled_released;
    engine::UIImage* target = nullptr;
    engine::Event<> OnClick;
    DATA_TYPE type = DATA_TYPE::VOLUME;

    void Start() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

    // The setting behind type is on (exactly 1); an unknown type reads off.
    bool SettingOn() const;

private:
    void ShowSprite(bool pressed);
};
