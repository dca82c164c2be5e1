// UI_juggernautWarning: the HUD's mark at the bottom edge of the screen, where a juggernaut comes from.
// It lights up while the brake is held long enough for one to be due, brighter and faster the nearer the
// moment, and flashes hard while one is alive behind a cart it can hurt. It only reads the run: the
// juggernaut's timing and reach are the run's own.
#pragma once
#include "engine/core/core.h"

namespace engine {
class UIImage;
}  // namespace engine

class UI_juggernautWarning : public engine::Behaviour {
public:
    // The mark's parts, set by the scene: the object shown and hidden, the glow along the edge, the lamp
    // (pulsing in size) and its sign. Their colours are kept; the mark only fades them.
    engine::Ref<engine::SceneObject> mark;
    engine::UIImage* glow = nullptr;
    engine::UIImage* lamp = nullptr;
    engine::UIImage* sign = nullptr;

    // Share of the braking time that sends a juggernaut after which the mark shows (a third: half a second
    // of the default 1.5 s, a full second before it is sent).
    static constexpr float kWarnFrom = 1.0f / 3.0f;
    // While a juggernaut is alive its mark never shows weaker than this, and reaches full at the cart.
    static constexpr float kChaseLevel = 0.6f;
    // Flashes per second at the faintest and at full strength.
    static constexpr float kSlowRate = 1.5f, kFastRate = 5.0f;
    static constexpr float kLampPulse = 0.15f;  // the lamp grows by this share at each flash

    void Awake() override;
    void Update() override;

    // How strongly the mark shows now, 0 (hidden) to 1, from the run's state.
    static float Level();
    float shownLevel() const { return level_; }

private:
    void Show(float level, float pulse);
    float level_ = 0;
    float phase_ = 0;
    engine::Color glowColor_, lampColor_, signColor_;
    engine::Vec3 lampScale_{1, 1, 1};
};
