// UI_pauseGamePopup: opened on the frame after the app regains focus during a run. It freezes the run on
// creation, fades its dimmer in and grows its panel; closing fades out and resumes the run only once the
// dimmer has faded. _instance reads empty once the popup is destroyed.
#pragma once
#include "engine/core/core.h"

namespace engine {
class UIImage;
}

class UI_pauseGamePopup : public engine::Behaviour {
public:
    static inline engine::Ref<UI_pauseGamePopup> _instance;
    engine::UIImage* bg = nullptr;
    engine::Node* frame = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OffPopup();

    bool closing() const { return onClosing; }

private:
    bool onClosing = false;
};
