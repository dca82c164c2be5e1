// UI_SkinSelectorItem: one entry of the shop's list: its buy control with the price, its select control
// and the marker of the worn skin, shown by whether the skin is owned and worn. Every item lives in one
// static list so a purchase or a choice refreshes them all.
#pragma once
#include <vector>

#include "engine/core/core.h"

class WagonControl;

class UI_SkinSelectorItem : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> buybutton;
    engine::Ref<engine::SceneObject> selectbutton;
    engine::Ref<engine::SceneObject> selected;
    engine::Ref<engine::SceneObject> priceDark;
    engine::Ref<engine::SceneObject> priceBright;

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
    // Purchases that bring the owned count to these report the matching collector achievement.
    static constexpr int kCollectorCounts[4] = {2, 4, 6, 8};
};
