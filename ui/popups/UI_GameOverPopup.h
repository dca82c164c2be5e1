// UI_GameOverPopup: the plain game-over popup of UIControl::ShowGameOver (the run flow itself uses the
// continue offer's game-over stage instead). Its control returns to the title.
#pragma once
#include "engine/core/core.h"

class UI_GameOverPopup : public engine::Behaviour {
public:
    void Awake() override;
    void ToMain();
    void Close();
};
