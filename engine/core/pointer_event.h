// What a pointer-down or pointer-up hook receives: which pointer and where, in window pixels and in canvas
// units (the 1080 x 1920 reference canvas).
#pragma once
#include "engine/core/math.h"

namespace engine {

struct PointerEvent {
    int pointerId = 0;    // 0 = mouse or first touch
    Vec2 screenPosition;  // window pixels, origin bottom-left
    Vec2 canvasPosition;  // reference canvas units, origin bottom-left
};

}  // namespace engine
