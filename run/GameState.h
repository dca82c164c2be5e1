// GameState: the run controller's state. GAME covers a run with its frozen phases (paused, continue offer,
// game over); WAIT only scrolls the player's track; MENU is the title and menus, and the initial state.
#pragma once

enum class GameState : int {
    GAME = 0,
    WAIT = 1,
    MENU = 2,
};
