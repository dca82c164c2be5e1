// UIControl's seam to the skin shop: whether it is fully shown, and its show and hide.
// PENDING: wired to UI_skinControl once the shop's header lands (branch shop).
#include "ui/hud/UIControl.h"

bool UIControl::ShopIsSeen() {
    return false;
}

void UIControl::ShowShop() {}

void UIControl::HideShop() {}
