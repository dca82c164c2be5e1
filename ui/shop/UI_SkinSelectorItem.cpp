// A shop entry: its look per ownership, and the preview, select and buy actions.
#include "ui/shop/UI_SkinSelectorItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/DataControl.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "player/PlayerControl.h"
#include "rails/wagon/WagonControl.h"
#include "services/SocialControl.h"
#include "services/SoundControl.h"
#include "ui/hud/UIControl.h"
#include "ui/shop/SkinControl.h"

namespace {

// Without a data controller the static bag is read directly, and an id outside it counts as not
// owned.
bool Owns(int id) {
    if (DataControl* data = DataControl::_instance) return data->CheckSkin(id) != 0;
    return id >= 0 && id < static_cast<int>(DataControl::PLAYER_SKIN_BAG.size()) &&
           DataControl::PLAYER_SKIN_BAG[static_cast<std::size_t>(id)] != 0;
}

bool HasPrice(int id) {
    return id >= 0 && id < static_cast<int>(DataControl::SKIN_PRICE_LIST.size());
}

// An id outside the price list also yields 0, the same as a free skin, so a caller that must tell
// them apart asks HasPrice first.
int PriceOf(int id) {
    return HasPrice(id) ? DataControl::SKIN_PRICE_LIST[static_cast<std::size_t>(id)] : 0;
}

void PlaySound(UISounds which) {
    if (SoundControl* sound = SoundControl::_instance) sound->PlayUISound(which);
}

void ButtonSound() {
    PlaySound(UISounds::BUTTON);
}

engine::UIText* LabelOf(const engine::Ref<engine::SceneObject>& o) {
    engine::SceneObject* x = o.get();
    return x ? x->GetInChildren<engine::UIText>(true) : nullptr;
}

engine::UIRect* RectOf(const engine::Ref<engine::SceneObject>& o) {
    engine::SceneObject* x = o.get();
    return x ? x->Get<engine::UIRect>() : nullptr;
}

// An empty reference is skipped, so an entry works without the optional parts of its card.
void SetActive(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* x = o.get()) x->SetActive(active);
}

void SetPrice(const engine::Ref<engine::SceneObject>& o, int price) {
    if (engine::UIText* label = LabelOf(o)) label->SetText(price);
}

// Dresses the cart in the worn skin.
void DressCart() {
    PlayerControl* player = PlayerControl::_instance;
    const engine::Template* model = SkinControl::ModelTemplate(DataControl::PLAYER_CURRENT_SKIN);
    if (player && model) player->ChangePlayerSkin(*model);
}

WagonControl* Preview(int id) {
    SkinControl* preview = SkinControl::_instance;
    const engine::Template* model = SkinControl::ModelTemplate(id);
    return preview && model ? preview->ChangeFocusdSkin(*model) : nullptr;
}

}  // namespace

void UI_SkinSelectorItem::Awake() {
    // Entries of items that are gone are dropped here, so the list does not grow with every scene load.
    std::erase_if(list, [](const engine::Ref<UI_SkinSelectorItem>& item) { return !item; });
    list.emplace_back(this);
    // The price text is written once here; Refresh later changes only visibility and colours.
    const int price = PriceOf(id);
    SetPrice(priceDark, price);
    SetPrice(priceBright, price);
    // The scene's own colour is taken before Start's Refresh can overwrite it, and Refresh puts it
    // back once the price is in reach.
    if (engine::UIText* label = LabelOf(priceDark)) priceColor_ = label->color;
    if (engine::UIRect* rect = RectOf(buybutton)) buyPlace_ = rect->anchoredPosition;
}

// Having exactly the price is enough: at a price of 300, 299 coins are too few and 300 are not. An
// owned skin is never too dear.
bool UI_SkinSelectorItem::TooDear() const {
    return !Owns(id) && DataControl::PLAYER_COIN < PriceOf(id);
}

WagonControl* UI_SkinSelectorItem::lastPreview() const {
    return lastSelected.get();
}

void UI_SkinSelectorItem::Start() {
    Refresh();
}

void UI_SkinSelectorItem::Refresh() {
    const bool owned = Owns(id);
    const bool current = id == DataControl::PLAYER_CURRENT_SKIN;
    // Exactly one of these three shows: buy when not owned, select when owned but not worn, the
    // marker when both.
    SetActive(buybutton, !owned);
    SetActive(selectbutton, owned && !current);
    SetActive(selected, owned && current);
    // The cart wears the current skin even when the record does not own it: its card is marked all the same.
    SetActive(inUseMark, current);

    const bool free = PriceOf(id) == 0;
    const bool tooDear = TooDear();
    SetActive(freeLabel, free);
    SetActive(coinIcon, !free);
    if (engine::UIImage* plate = buyPlate.get()) plate->color = tooDear ? tooDearColor : buyColor;
    if (engine::UIText* label = LabelOf(priceDark)) label->color = tooDear ? tooDearTextColor : priceColor_;
    if (engine::SceneObject* coin = coinIcon.get())
        if (auto* icon = coin->Get<engine::UIImage>())
            icon->color = tooDear ? tooDearTextColor : engine::Color::White();
    // Ends in the released look, which also settles whether a price is shown at all.
    BuyButtonActUp();
}

// A choice changes two cards, the one taken off and the one put on, and a purchase can change the
// look of others through the coin count.
void UI_SkinSelectorItem::RefreshList() {
    for (const engine::Ref<UI_SkinSelectorItem>& item : list)
        if (UI_SkinSelectorItem* i = item.get()) i->Refresh();
}

void UI_SkinSelectorItem::BuyButtonActDown() {
    ShowPrice(true);
}

void UI_SkinSelectorItem::BuyButtonActUp() {
    ShowPrice(false);
}

void UI_SkinSelectorItem::ShowPrice(bool pressed) {
    // A free skin shows its label instead of a price in either look.
    const bool shown = PriceOf(id) != 0 || !freeLabel;
    SetActive(priceBright, shown && pressed);
    SetActive(priceDark, shown && !pressed);
}

void UI_SkinSelectorItem::Shake() {
    engine::SceneObject* button = buybutton.get();
    engine::UIRect* rect = RectOf(buybutton);
    if (!button || !rect) return;
    shakeTween_.Kill();
    // A tap during a shake restarts it from the stored place; starting from the swung position
    // would leave an offset behind.
    rect->anchoredPosition = buyPlace_;
    engine::Ref<UI_SkinSelectorItem> self(this);
    // The tween drives plain progress from 0 to 1, and the setter turns it into a position. Linear
    // easing keeps the swings evenly spaced, and unscaled time keeps them going when game time is
    // slowed or stopped.
    shakeTween_ = engine::TweenTo<float>(
                      button, [] { return 0.0f; },
                      [self](const float& t) {
                          // The item or its button can be destroyed while the tween is still
                          // running.
                          UI_SkinSelectorItem* item = self.get();
                          engine::UIRect* r = item ? RectOf(item->buybutton) : nullptr;
                          if (!r) return;
                          // Three full sine swings whose width shrinks with 1 - t. At t = 0.25 the
                          // sine is -1, so the offset is 16 * -1 * 0.75 = -12; at t = 1 it is zero
                          // and the button rests on buyPlace_.
                          const float swing = std::sin(t * kShakeSwings * 2 * std::numbers::pi_v<float>);
                          r->anchoredPosition =
                              item->buyPlace_ + engine::Vec2(kShakeDistance * swing * (1 - t), 0);
                      },
                      1.0f, kShakeSeconds)
                      .SetEase(engine::Ease::Linear)
                      .SetUnscaled();
}

void UI_SkinSelectorItem::ShowSelected() {
    ButtonSound();
    // Preview spawns a fresh copy, so the gray shade below is applied per showing and never has to
    // be taken off again.
    lastSelected = Preview(id);
    if (WagonControl* model = lastSelected.get())
        if (!Owns(id)) model->SetGrayShade();
}

void UI_SkinSelectorItem::Select() {
    if (!SkinControl::ModelTemplate(id)) return;  // no such skin in this scene
    Preview(id);
    // The worn skin is set before the next two calls, since DressCart and Refresh both read it.
    DataControl::PLAYER_CURRENT_SKIN = id;
    DressCart();
    RefreshList();
}

void UI_SkinSelectorItem::Buy() {
    if (HasPrice(id) && TooDear()) {
        // Out of reach: the control says no, rather than a click that seems to do nothing.
        PlaySound(UISounds::DENIED);
        Shake();
        return;
    }
    ButtonSound();
    // An id with no price would pass as costing 0 through PriceOf, so it stops here before
    // anything is granted.
    if (!HasPrice(id)) return;
    const int price = PriceOf(id);
    // TooDear is false for an owned skin, so an owned one costing more than the coins held gets
    // past the refusal above and ends here, without the denied sound.
    if (DataControl::PLAYER_COIN < price) return;
    DataControl* data = DataControl::_instance;
    // A skin already in the bag is not charged a second time.
    if (!data || data->CheckSkin(id) > 0) return;
    data->BuySkin(id);
    if (data->CheckSkin(id) == 0) return;  // outside the bag: nothing was bought, nothing is charged
    // Coins and worn skin change only after the bag confirms the purchase, and before the save is
    // requested, so that all three belong to the same record.
    DataControl::PLAYER_COIN -= price;
    DataControl::PLAYER_CURRENT_SKIN = id;
    data->RequestSave();  // a purchase is kept at once, not at the next focus loss

    // The count includes the skin just bought. Going from three owned to four picks skin4key;
    // reaching five matches nothing and reports nothing.
    const auto owned =
        std::count(DataControl::PLAYER_SKIN_BAG.begin(), DataControl::PLAYER_SKIN_BAG.end(), 1);
    const std::string* key = nullptr;
    if (owned == 2) key = &data->skin2key;
    if (owned == 4) key = &data->skin4key;
    if (owned == 6) key = &data->skin6key;
    if (owned == 8) key = &data->skin8key;
    if (key)
        if (SocialControl* social = SocialControl::_instance) social->ReportAchievement(*key, 100.0);

    // Follows the deduction, so the HUD shows the reduced amount.
    if (UIControl* hud = UIControl::_instance) hud->RefreshUserCoin();
    Preview(id);
    DressCart();
    if (SkinControl* preview = SkinControl::_instance)
        if (preview->revealPat) preview->revealPat->Play();
    // Comes last because the cards read the new coins, bag and worn skin. With 500 coins, buying
    // at 300 leaves 200, and an unowned card priced 250 now turns to its too-dear look.
    RefreshList();
}
