// UI_titleControl: the title screen under UIControl::maintitle. It slides its logo, its tap-to-start
// prompt and its row of bottom buttons in (staggered) over a dimming blinder, and out again when a run
// starts or the shop opens; hidden, its object ends up inactive.
#pragma once
#include <vector>

#include "engine/core/core.h"

namespace engine {
class UIRect;
}

class UI_titleControl : public engine::Behaviour {
public:
    engine::UIRect* titleImage = nullptr;
    engine::UIRect* taptostart = nullptr;
    engine::UIRect* blinder = nullptr;  // carries the dimmer's UIImage
    std::vector<engine::UIRect*> bottomButtons;

    static constexpr float kTitleHiddenY = 500;
    static constexpr float kTapHiddenY = -320;
    static constexpr float kButtonHiddenY = -500;
    static constexpr float kSlideSeconds = 0.4f;
    static constexpr float kButtonSeconds = 0.3f;
    static constexpr float kButtonStagger = 0.05f;
    static constexpr float kTapDelay = 0.7f;
    static constexpr float kBlinderSeconds = 0.3f;
    static constexpr engine::Color kBlinderHidden{0, 0, 0, 0};
    static constexpr engine::Color kBlinderShown{0, 0, 0, 0.3f};

    void Awake() override;
    void Start() override;
    void Init();
    void Show();
    void Hide();

    engine::Vec2 titlePosition() const { return titleDesignerPosition; }
    engine::Vec2 tapPosition() const { return taptostartDesignerPosition; }

private:
    engine::Vec2 titleDesignerPosition{0, 0};
    engine::Vec2 taptostartDesignerPosition{0, 0};
    engine::Tween hideFade;  // a Show cancels a Hide whose blinder fade has not finished yet
};
