// ButtonEventExtension: pointer-down and pointer-up forwarded to their events.
#include "ui/widgets/ButtonEventExtension.h"

void ButtonEventExtension::OnPointerDown(const engine::PointerEvent& /*e*/) {
    onPointerDown.Invoke();
}

void ButtonEventExtension::OnPointerUp(const engine::PointerEvent& /*e*/) {
    onPointerUp.Invoke();
}
