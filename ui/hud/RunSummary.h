// RunSummary: what the game-over screen tells the player about the run that just ended.
#pragma once

struct RunSummary {
    int distance = 0;        // rails passed
    int best = 0;            // the best distance, this run counted
    int coins = 0;           // coins picked up during the run, continues included
    bool newRecord = false;  // the run beat the best it started with
};
