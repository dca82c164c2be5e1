// UI_SkinSelectorItem: one entry of the shop's list: its buy control with the price, its select control
// and the marker of the worn skin, shown by whether the skin is owned and worn. The buy control reads
// FREE for a skin that costs nothing and looks disabled for a price the player cannot pay; a tap on such a
// price shakes the control and plays the refusal sound. Every item lives in one static list so a purchase
// or a choice refreshes them all.
#pragma once
#include <vector>

#include "engine/core/core.h"

namespace engine {
class UIImage;
class UIRect;
}  // namespace engine
class WagonControl;

class UI_SkinSelectorItem : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> buybutton;
    engine::Ref<engine::SceneObject> selectbutton;
    engine::Ref<engine::SceneObject> selected;
    engine::Ref<engine::SceneObject> priceDark;
    engine::Ref<engine::SceneObject> priceBright;
    // The buy control's looks, set by the scene: its plate, the coin beside the price and the label a
    // free skin shows instead of both; the colours of a price in reach and of one out of reach.
    engine::Ref<engine::UIImage> buyPlate;
    engine::Ref<engine::SceneObject> coinIcon;
    engine::Ref<engine::SceneObject> freeLabel;
    engine::Color buyColor = engine::Color::White();
    engine::Color tooDearColor{0.6f, 0.6f, 0.6f, 1};
    engine::Color tooDearTextColor{0.85f, 0.85f, 0.85f, 1};
    // The frame around the card of the skin the cart wears.
    engine::Ref<engine::SceneObject> inUseMark;

    // The refusal shake: sideways, dying out, about its own place.
    static constexpr float kShakeSeconds = 0.4f;
    static constexpr float kShakeDistance = 16;
    static constexpr float kShakeSwings = 3;

private:
    engine::Ref<WagonControl> lastSelected;

public:
    // Every item created, in creation order. Held by reference so that items gone with their scene read
    // empty (a scene reload leaves them behind) and are skipped.
    static inline std::vector<engine::Ref<UI_SkinSelectorItem>> list;
    int id = 0;

    void Awake() override;
    void Start() override;

    void Refresh();
    static void RefreshList();
    void BuyButtonActDown();
    void BuyButtonActUp();
    void ShowSelected();
    void Select();
    void Buy();

    // The model the last ShowSelected put on the turntable, or null.
    WagonControl* lastPreview() const;
    // Whether the price is out of reach: not owned, priced, and more than the coins held.
    bool TooDear() const;
    bool shaking() const { return shakeTween_.active(); }
    // Purchases that bring the owned count to these report the matching collector achievement.
    static constexpr int kCollectorCounts[4] = {2, 4, 6, 8};

private:
    void ShowPrice(bool pressed);
    void Shake();
    engine::Tween shakeTween_;
    engine::Vec2 buyPlace_{0, 0};  // the buy control's own place, which the shake swings about
    engine::Color priceColor_ = engine::Color::White();
};
