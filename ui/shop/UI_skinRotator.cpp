// Drag and idle spin of the shop's preview.
#include "ui/shop/UI_skinRotator.h"

#include "engine/input/input.h"
#include "ui/shop/SkinControl.h"

void UI_skinRotator::OnPointerDown(const engine::PointerEvent&) {
    oldtouch = engine::Input::GetTouch(0).position;
    isTouched = true;
}

void UI_skinRotator::OnPointerUp(const engine::PointerEvent&) {
    oldtouch = engine::Input::GetTouch(0).position;
    isTouched = false;
}

void UI_skinRotator::Update() {
    if (!_skincontrol) return;
    if (!isTouched) {
        _skincontrol->RotateTo(kIdleSpin);
        return;
    }
    if (engine::Input::touchCount() < 1) return;
    const engine::Vec2 p = engine::Input::GetTouch(0).position;
    // The value passed is the finger's horizontal travel since the last stored position, not since
    // the press: a touch at x 100 that moves to 130 and then 135 passes 30, then 5, because
    // oldtouch follows it.
    _skincontrol->RotateTo(p.x - oldtouch.x);
    oldtouch = p;
}
