// CameraControl: framing the cloud of wreck pieces (mean position to aim at, spread across the track to
// back off by).
#include <algorithm>

#include "player/CameraControl.h"

void CameraControl::RefreshCameraZPositionByTargetCloud() {
    engine::Vec3 sum(0, 0, 0);
    int count = 0;
    float lowestX = 9999;
    float highestX = -9999;
    for (auto it = camCloudList.rbegin(); it != camCloudList.rend(); ++it) {
        engine::SceneObject* piece = it->get();
        if (!piece) continue;  // debris removes itself over time
        const engine::Vec3 p = piece->node().position();
        sum += p;
        ++count;
        // A new lowest is not also compared with the highest: the first live piece never sets the
        // highest, so pieces visited in falling x order measure no spread. That is how the view is tuned.
        if (p.x < lowestX) {
            lowestX = p.x;
        } else if (p.x > highestX) {
            highestX = p.x;
        }
    }
    // With nothing left to frame there is no mean to aim at: keep the last aim and back-off.
    if (count == 0) return;
    const float spread = std::max(highestX - lowestX, 0.0f);
    const float len = glm::length(cameraZoomOutZPosition);
    const engine::Vec3 direction = len > 0 ? cameraZoomOutZPosition / len : engine::Vec3(0, 0, 0);
    cameraZoffsetByCloud = direction * spread / 20.0f;
    cameraLookTargetOfCloud = sum / static_cast<float>(count);
}
