// The skin shop: its screen (curtain, list of skins, return control, coin display) under the HUD and its
// 3D preview (turntable, camera mount, preview camera) far below and behind the track.
#pragma once

namespace engine {
class SceneObject;
}
class UIControl;

namespace scene::ui {

inline constexpr int kPreviewLayer = 7;

// Builds both and returns the shop screen's object (UIControl::skinUI). Wires UIControl::userCoin.
engine::SceneObject* BuildSkinShop(engine::SceneObject& hud, UIControl& control);

}  // namespace scene::ui
