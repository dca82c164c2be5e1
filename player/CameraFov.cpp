// CameraControl: the linear field-of-view animation, on frame time under the global time scale (it
// stands still while the game is paused).
#include "engine/gfx/camera.h"
#include "player/CameraControl.h"

void CameraControl::AnimCameraFov(float _targetFov, float _runtime) {
    StartRoutine(AnimFov(_targetFov, _runtime));
}

engine::Routine CameraControl::AnimFov(float _targetFov, float _runtime) {
    if (!mainCamera) co_return;
    const float start = mainCamera->fieldOfView;
    const float delta = _targetFov - start;
    float elapsed = 0;
    while (true) {
        elapsed += engine::Time::deltaTime();
        // A zero duration means "at once"; dividing 0 by 0 while paused would write NaN.
        const float r = _runtime > 0 ? elapsed / _runtime : 2.0f;
        if (r > 1) {
            mainCamera->fieldOfView = start + delta;
            co_return;
        }
        mainCamera->fieldOfView = start + delta * r;
        co_await engine::WaitEndOfFrame{};
    }
}
