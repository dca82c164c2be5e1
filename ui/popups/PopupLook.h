// The shared look of the pause and quit popups: a dimmer that fades in behind a panel that grows from
// nothing, and the reverse on closing. Every tween runs on unscaled time.
#pragma once
#include <functional>

#include "engine/core/core.h"

namespace engine {
class UIImage;
}

namespace popuplook {

inline constexpr engine::Color kDimmerHidden{0, 0, 0, 0};
inline constexpr engine::Color kDimmerShown{0, 0, 0, 0.4f};
inline constexpr float kFadeSeconds = 0.3f;
inline constexpr float kOpenScaleSeconds = 0.3f;
inline constexpr float kCloseScaleSeconds = 0.2f;

// Panel at scale 0, dimmer clear.
void Hide(engine::UIImage* bg, engine::Node* frame);
// Dimmer fades in, panel grows to 1.
void Open(engine::UIImage* bg, engine::Node* frame);
// Dimmer fades out (then faded runs), panel shrinks to 0.
void Close(engine::UIImage* bg, engine::Node* frame, std::function<void()> faded);

}  // namespace popuplook
