// PlayerBodyState: whether the player's cart is intact or wrecked.
#pragma once

enum class PlayerBodyState : int {
    NORMAL = 0,  // intact
    DEAD = 1,    // wrecked at the final game over
};
