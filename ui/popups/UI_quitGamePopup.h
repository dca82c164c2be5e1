// UI_quitGamePopup: the back key on the title opens it; it asks before quitting. Opens and closes like the
// pause popup but never touches the run. _instance reads empty once the popup is destroyed.
#pragma once
#include "engine/core/core.h"

namespace engine {
class UIImage;
}

class UI_quitGamePopup : public engine::Behaviour {
public:
    engine::UIImage* bg = nullptr;
    engine::Node* frame = nullptr;
    static inline engine::Ref<UI_quitGamePopup> _instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OffPopup();
    void OffGame();

    bool closing() const { return onClosing; }

private:
    bool onClosing = false;
};
