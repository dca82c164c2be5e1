// The pause and quit popups' shared open and close tweens, all on unscaled time.
#include "ui/popups/PopupLook.h"

#include <utility>

#include "engine/ui/ui_image.h"
#include "engine/ui/ui_tween.h"

namespace popuplook {

void Hide(engine::UIImage* bg, engine::Node* frame) {
    if (frame) frame->SetLocalScale(engine::Vec3(0, 0, 0));
    if (bg) bg->color = kDimmerHidden;
}

// Sets no starting values of its own: the panel grows from nothing only when Hide has run first.
void Open(engine::UIImage* bg, engine::Node* frame) {
    if (bg) engine::ui::TweenColor(*bg, kDimmerShown, kFadeSeconds);
    if (frame) engine::ui::TweenScale(*frame, 1.0f, kOpenScaleSeconds).SetEase(engine::Ease::InOutExpo);
}

// With a dimmer, faded waits for the 0.3 s fade, which outlasts the 0.2 s shrink. Without one it
// runs at once, before the shrink starts, so frame must still be valid afterwards.
void Close(engine::UIImage* bg, engine::Node* frame, std::function<void()> faded) {
    if (bg) {
        engine::ui::TweenColor(*bg, kDimmerHidden, kFadeSeconds).OnComplete(std::move(faded));
    } else if (faded) {
        faded();
    }
    if (frame) engine::ui::TweenScale(*frame, 0.0f, kCloseScaleSeconds).SetEase(engine::Ease::InOutExpo);
}

}  // namespace popuplook
