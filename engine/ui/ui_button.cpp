// UIButton: a click is a down and an up on the same button with the pointer still over it.
#include "engine/ui/ui_button.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_canvas.h"

namespace engine {

void UIButton::OnPointerDown(const PointerEvent&) {
    ++pressCount_;
}

void UIButton::OnPointerUp(const PointerEvent& e) {
    if (pressCount_ > 0) --pressCount_;
    if (!interactable) return;
    const UICanvas* canvas = scene().GetSystem<UICanvas>();
    if (!canvas) return;
    // Released over this button (or over something of its own that passes pointers to it).
    if (canvas->PointerReceiver(scene(), e.canvasPosition) != &sceneObject()) return;
    onClick.Invoke();
}

}  // namespace engine
