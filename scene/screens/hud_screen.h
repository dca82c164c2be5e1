// The HUD controller's screen tree: play area, in-game HUD, title, shop slot, popup anchor, debug text,
// and the popup templates it spawns.
#pragma once

namespace engine {
class Scene;
}
class UIControl;

namespace scene::ui {

UIControl* BuildHud(engine::Scene& scene);

}  // namespace scene::ui
