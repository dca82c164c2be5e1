// The game-over card's layout: a light panel under a red "GAME OVER" ribbon, the distance in large type,
// a "NEW RECORD!" badge, and tiles for the best and the coins of the run.
#pragma once

namespace engine {
class SceneObject;
}
class UI_GameOverBoard;

namespace scene::ui {

UI_GameOverBoard* BuildGameOverBoard(engine::SceneObject& parent);

}  // namespace scene::ui
