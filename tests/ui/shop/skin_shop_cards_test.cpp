// What a shop card shows: its own cart's picture, FREE for a skin that costs nothing, a price in reach or
// a disabled one out of reach, the frame of the worn skin; and what a tap on a price out of reach does.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "tests/ui/shop/shop_fixture.h"

namespace shoptest {
namespace {

class SkinShopCardsTest : public ShopFixture {
protected:
    bool On(int id, const char* child) const { return Part(id, child)->activeSelf(); }
    engine::Color Plate(int id) const { return Part(id, "BuyButton")->Get<engine::UIImage>()->color; }
    static bool Same(const engine::Color& a, const engine::Color& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }
    void Tap(const std::string& element) {
        engine::Input::BeginFrame();
        input->TapOn(element);
        scene->Frame(uitest::kFrame);
    }
    float BuyX(int id) const { return Part(id, "BuyButton")->Get<engine::UIRect>()->anchoredPosition.x; }
};

TEST_F(SkinShopCardsTest, CardLooksFollowPriceCoinsOwnershipAndTheWornSkin) {
    // Prices: 0 0 0 200 500 1000 ...
    DataControl::PLAYER_COIN = 500;
    DataControl::PLAYER_SKIN_BAG[2] = 1;
    DataControl::PLAYER_SKIN_BAG[6] = 1;
    DataControl::PLAYER_CURRENT_SKIN = 1;  // worn, not owned (a fresh record wears skin 0 the same way)
    UI_SkinSelectorItem::RefreshList();
    struct Case {
        const char* what;
        int id;
        bool free, tooDear, inUse;
        bool buy, select, selected;
    };
    const Case cases[] = {
        {"free, not owned", 0, true, false, false, true, false, false},
        {"free, worn but not owned", 1, true, false, true, true, false, false},
        {"free, owned", 2, true, false, false, false, true, false},
        {"in reach", 3, false, false, false, true, false, false},
        {"exactly the coins held", 4, false, false, false, true, false, false},
        {"out of reach", 5, false, true, false, true, false, false},
        {"dearer than the coins but owned", 6, false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UI_SkinSelectorItem* item = Item(c.id);
        EXPECT_EQ(On(c.id, "BuyButton"), c.buy);
        EXPECT_EQ(On(c.id, "SelectButton"), c.select);
        EXPECT_EQ(On(c.id, "Selected"), c.selected);
        EXPECT_EQ(On(c.id, "InUseMark"), c.inUse);
        EXPECT_EQ(On(c.id, "BuyButton/FreeLabel"), c.free);
        EXPECT_EQ(On(c.id, "BuyButton/CoinIcon"), !c.free);
        EXPECT_EQ(On(c.id, "BuyButton/PriceDark"), !c.free);
        EXPECT_FALSE(On(c.id, "BuyButton/PriceBright"));
        EXPECT_EQ(item->TooDear(), c.tooDear);
        EXPECT_TRUE(Same(Plate(c.id), c.tooDear ? item->tooDearColor : item->buyColor));
        EXPECT_FALSE(Same(item->tooDearColor, item->buyColor)) << "out of reach must look different";
        // Each card shows its own cart.
        EXPECT_EQ(Part(c.id, "PreviewButton/Picture")->Get<engine::UIImage>()->sprite,
                  "picture:skin/" + std::to_string(c.id));
    }

    // Buying the worn free skin owns it: the frame stays, the marker replaces the buy control.
    Item(1)->Buy();
    Frames();
    EXPECT_TRUE(On(1, "Selected"));
    EXPECT_TRUE(On(1, "InUseMark"));
    EXPECT_FALSE(On(0, "InUseMark"));
}

TEST_F(SkinShopCardsTest, AFreeSkinKeepsItsLabelWhilePressed) {
    OpenShop();
    for (int id : {0, 3}) {
        SCOPED_TRACE(id);
        const std::string button = "SkinItem" + std::to_string(id) + "/BuyButton";
        engine::Input::BeginFrame();
        input->PointerDownOn(button);
        scene->Frame(uitest::kFrame);
        EXPECT_EQ(On(id, "BuyButton/PriceBright"), id != 0);
        EXPECT_FALSE(On(id, "BuyButton/PriceDark"));
        EXPECT_EQ(On(id, "BuyButton/FreeLabel"), id == 0);
        engine::Input::BeginFrame();
        input->PointerUpOn(button);
        scene->Frame(uitest::kFrame);
        EXPECT_FALSE(On(id, "BuyButton/PriceBright"));
        EXPECT_EQ(On(id, "BuyButton/PriceDark"), id != 0);
    }
}

TEST_F(SkinShopCardsTest, ATapOnAPriceOutOfReachShakesItAndSaysNo) {
    DataControl::PLAYER_COIN = 150;
    OpenShop();
    const float home = BuyX(3);
    audio->ClearCalls();
    Tap("SkinItem3/BuyButton");
    EXPECT_EQ(Sounds("denied"), 1);
    EXPECT_EQ(ButtonSounds(), 0);
    EXPECT_TRUE(Item(3)->shaking());

    // It swings both ways, no further than its reach, and dies out where it was.
    float left = 0, right = 0;
    for (int i = 0; i < 8; ++i) {
        Frames();
        left = std::min(left, BuyX(3) - home);
        right = std::max(right, BuyX(3) - home);
    }
    EXPECT_LT(left, -4);
    EXPECT_GT(right, 4);
    EXPECT_LE(std::max(-left, right), UI_SkinSelectorItem::kShakeDistance);

    // A second tap during the shake starts it again from the same place: no drift.
    Tap("SkinItem3/BuyButton");
    EXPECT_EQ(Sounds("denied"), 2);
    Seconds(UI_SkinSelectorItem::kShakeSeconds + 0.1f);
    EXPECT_FALSE(Item(3)->shaking());
    EXPECT_EQ(BuyX(3), home);

    EXPECT_EQ(DataControl::PLAYER_COIN, 150);
    EXPECT_EQ(DataControl::PLAYER_SKIN_BAG[3], 0);
    EXPECT_FALSE(preview->revealPat->isPlaying());
}

TEST_F(SkinShopCardsTest, ReopeningTheShopShowsPricesAgainstTheCoinsHeldNow) {
    DataControl::PLAYER_COIN = 100;
    OpenShop();
    EXPECT_TRUE(Item(3)->TooDear());
    EXPECT_TRUE(Same(Plate(3), Item(3)->tooDearColor));
    hud->HideSkinUI();
    Seconds(0.8f);
    ASSERT_FALSE(screen->isSeen);

    DataControl::PLAYER_COIN = 250;  // earned in a run
    OpenShop();
    EXPECT_FALSE(Item(3)->TooDear());
    EXPECT_TRUE(Same(Plate(3), Item(3)->buyColor));
    EXPECT_TRUE(Same(Plate(4), Item(4)->tooDearColor));
}

}  // namespace
}  // namespace shoptest
