// CameraPhase: the camera rig's two views.
#pragma once

enum class CameraPhase : int {
    LOOKAT_PLAYER = 0,     // cart view
    LOOKAT_EXPLOSION = 1,  // explosion view, framing the wreck pieces
};
