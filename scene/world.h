// The 3D side of "GameScene": ground, stage with its nodes and templates, the player's cart, the camera
// rig, data, services, sound and skid marks. Screens are built by BuildScreens (scene/screens/screens.h).
#pragma once

namespace engine {
class Scene;
}

namespace scene {

// Layout of the stage along z (the cart sits at the origin and the world scrolls toward -z).
inline constexpr float kStageStartZ = 56.0f;  // rails and coins appear here, inside the fog
inline constexpr float kStageEndZ = -16.0f;   // and leave here, behind the camera
inline constexpr float kFirstTrackPieceZ = 47.4f;

void BuildWorld(engine::Scene& scene);

}  // namespace scene
