// UI_GameOverPopup: the plain game-over popup of UIControl::ShowGameOver (the run flow itself uses the
// continue offer's game-over stage instead). It shows the same card of the run and its control returns
// to the title.
#pragma once
#include "engine/core/core.h"

class UI_GameOverBoard;

class UI_GameOverPopup : public engine::Behaviour {
public:
    UI_GameOverBoard* board = nullptr;

    void Awake() override;
    void ToMain();
    void Close();
};
