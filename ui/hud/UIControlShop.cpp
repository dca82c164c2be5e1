// UIControl's seam to the skin shop: whether it is fully shown, and its show and hide.
#include "ui/hud/UIControl.h"
#include "ui/shop/UI_skinControl.h"

namespace {

UI_skinControl* ShopOn(const engine::Ref<engine::SceneObject>& skinUI) {
    if (engine::SceneObject* o = skinUI.get())
        if (auto* shop = o->Get<UI_skinControl>()) return shop;
    return UI_skinControl::_instance;
}

}  // namespace

bool UIControl::ShopIsSeen() {
    return UI_skinControl::_instance && UI_skinControl::_instance->isSeen;
}

void UIControl::ShowShop() {
    if (UI_skinControl* shop = ShopOn(skinUI)) shop->Show();
}

void UIControl::HideShop() {
    if (UI_skinControl* shop = ShopOn(skinUI)) shop->Hide();
}
