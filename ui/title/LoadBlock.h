// LoadBlock: the loading overlay of the first scene. It survives scene loads, raises the maker's logo,
// loads "GameScene" in the background, holds the logo for a second, then slides it out while it and
// its background fade and destroys itself over the game scene.
#pragma once
#include "engine/core/core.h"

namespace engine {
class UIImage;
class UIRect;
}  // namespace engine

class LoadBlock : public engine::Behaviour {
public:
    engine::UIRect* quibbet = nullptr;
    engine::UIImage* bg = nullptr;

    static constexpr const char* kGameSceneName = "GameScene";
    static constexpr float kLogoInY = 100;
    static constexpr float kLogoOutY = -100;
    static constexpr float kLogoSeconds = 0.4f;
    static constexpr float kPauseSeconds = 1;
    static constexpr float kBackgroundFadeSeconds = 0.35f;
    static constexpr float kLogoFadeSeconds = 0.2f;  // while it slides out

    void Awake() override;
    void Start() override;
    engine::Routine checkScene();

private:
    void FadeLogo();
};
