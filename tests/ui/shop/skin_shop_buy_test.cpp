// Buying and choosing skins: prices, owned skins, free skins, the collector achievements, the item looks.
#include <algorithm>

#include "tests/ui/shop/shop_fixture.h"

namespace shoptest {
namespace {

// Sets up saved coins, owned skins and the worn skin by hand, drives the shop items, and checks
// what follows in the records, the item looks, the cart, the turntable, the sounds and the
// achievement reports. The saved values are static and outlive a single purchase, so the tests
// that loop over purchases reset them for each case. Values written straight into DataControl
// reach the item looks through RefreshList, which is why tests that read those looks call it after
// setting up.
class SkinShopBuyTest : public ShopFixture {
protected:
    // Counts only reports at exactly 100 percent, so a partial report under the same id does not
    // pass for an unlock.
    int Reports(const std::string& id) const {
        return static_cast<int>(
            std::count_if(games.progressReports.begin(), games.progressReports.end(),
                          [&](const auto& r) { return r.id == id && r.percent == 100.0; }));
    }
};

TEST_F(SkinShopBuyTest, BuyingTableOfCoinsAndOwnership) {
    struct Case {
        const char* what;
        int id, coins;
        bool ownedBefore;
        bool bought;
        int coinsAfter;
    };
    const Case cases[] = {
        {"exactly the price", 4, 500, false, true, 0},
        {"one coin short", 4, 499, false, false, 499},
        {"already owned", 4, 5000, true, false, 5000},
        {"free skin with no coins", 1, 0, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves skin 4 worn, while the second expects skin 0 after its failed
        // purchase, so every case must start from a reset record.
        DataControl::ResetSavedValues();
        DataControl::PLAYER_SKIN_BAG[0] = 1;
        DataControl::PLAYER_COIN = c.coins;
        DataControl::PLAYER_SKIN_BAG[static_cast<std::size_t>(c.id)] = c.ownedBefore ? 1 : 0;
        UI_SkinSelectorItem::RefreshList();
        // Clicks are compared with this earlier count, whereas the denied sound is compared with
        // an absolute 0 or 1 and relies on the calls being cleared after each case.
        const int soundsBefore = ButtonSounds();
        Item(c.id)->Buy();
        Frames();
        // A price out of reach answers with its own sound; every other tap clicks.
        const bool tooDear =
            !c.ownedBefore && c.coins < DataControl::SKIN_PRICE_LIST[static_cast<std::size_t>(c.id)];
        EXPECT_EQ(ButtonSounds(), soundsBefore + (tooDear ? 0 : 1));
        EXPECT_EQ(Sounds("denied"), tooDear ? 1 : 0);
        EXPECT_EQ(DataControl::PLAYER_COIN, c.coinsAfter);
        EXPECT_EQ(DataControl::PLAYER_SKIN_BAG[static_cast<std::size_t>(c.id)],
                  c.bought || c.ownedBefore ? 1 : 0);
        // Buying a skin that is already owned does not put it on: the third case still wears skin
        // 0 and keeps its 5000 coins.
        EXPECT_EQ(DataControl::PLAYER_CURRENT_SKIN, c.bought ? c.id : 0);
        if (c.bought) {
            // The bought skin is worn, shown on the turntable, and its item carries the marker.
            EXPECT_EQ(CartModel(), "Model" + std::to_string(c.id));
            ASSERT_NE(PlateModel(), nullptr);
            EXPECT_EQ(PlateModel()->name(), "Model" + std::to_string(c.id));
            EXPECT_TRUE(Active(c.id, "Selected"));
            EXPECT_FALSE(Active(c.id, "BuyButton"));
            EXPECT_TRUE(Active(0, "SelectButton"));  // the list was refreshed
            EXPECT_TRUE(preview->revealPat->isPlaying());
        } else {
            EXPECT_EQ(Active(c.id, "BuyButton"), !c.ownedBefore);
        }
        // Clean up for the next case: a reveal effect still running could satisfy the free skin's
        // check by itself, and the denied sound of the second case would be counted again in the
        // third.
        preview->revealPat->Stop(true);
        audio->ClearCalls();
    }
}

TEST_F(SkinShopBuyTest, CollectorAchievementsAtTwoFourSixAndEightOwned) {
    struct Case {
        int ownedAfter;
        const std::string* key;  // null: nothing is reported
    };
    const Case cases[] = {{2, &data->skin2key}, {3, nullptr}, {4, &data->skin4key}, {6, &data->skin6key},
                          {8, &data->skin8key}, {9, nullptr}, {10, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownedAfter);
        DataControl::ResetSavedValues();
        games.progressReports.clear();
        // Owns every skin but the last one needed, so the purchase itself reaches the count: for
        // 4, skins 0 to 2 are owned and skin 3 is bought.
        for (int i = 0; i < c.ownedAfter - 1; ++i)
            DataControl::PLAYER_SKIN_BAG[static_cast<std::size_t>(i)] = 1;
        DataControl::PLAYER_COIN = 100000;
        Item(c.ownedAfter - 1)->Buy();
        Frames();  // reports are fire-and-forget through the game service
        // Proves the purchase went through; otherwise the cases without a key would pass merely
        // because nothing was bought.
        ASSERT_EQ(std::count(DataControl::PLAYER_SKIN_BAG.begin(), DataControl::PLAYER_SKIN_BAG.end(), 1),
                  c.ownedAfter);
        if (c.key) {
            EXPECT_EQ(Reports(*c.key), 1);
            // The total must be one as well, so reaching four skins may not report the two-skin
            // achievement again.
            EXPECT_EQ(games.progressReports.size(), 1u);
        } else {
            EXPECT_TRUE(games.progressReports.empty());
        }
    }
}

TEST_F(SkinShopBuyTest, ItemLooksFollowOwnershipAndTheWornSkin) {
    DataControl::PLAYER_SKIN_BAG[0] = 1;
    DataControl::PLAYER_SKIN_BAG[3] = 1;
    DataControl::PLAYER_CURRENT_SKIN = 5;  // worn but not owned (a damaged record)
    UI_SkinSelectorItem::RefreshList();
    struct Case {
        int id;
        bool buy, select, selected;
    };
    // The marker needs a skin both owned and worn: skin 5 is worn but still offers its buy
    // control, and no item shows the marker yet.
    const Case cases[] = {
        {0, false, true, false}, {3, false, true, false}, {5, true, false, false}, {6, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Active(c.id, "BuyButton"), c.buy);
        EXPECT_EQ(Active(c.id, "SelectButton"), c.select);
        EXPECT_EQ(Active(c.id, "Selected"), c.selected);
    }

    Item(3)->Select();
    Frames();
    EXPECT_EQ(DataControl::PLAYER_CURRENT_SKIN, 3);
    EXPECT_EQ(CartModel(), "Model3");
    EXPECT_TRUE(Active(3, "Selected"));
    EXPECT_FALSE(Active(3, "SelectButton"));
    EXPECT_TRUE(Active(0, "SelectButton"));
    EXPECT_TRUE(Active(5, "BuyButton"));
}

TEST_F(SkinShopBuyTest, PricesAndThePressedLookOfTheBuyControl) {
    auto* dark = shop->FindChild("SkinItem5/BuyButton/PriceDark");
    auto* bright = shop->FindChild("SkinItem5/BuyButton/PriceBright");
    EXPECT_EQ(dark->Get<engine::UIText>()->text(), "1000");
    EXPECT_EQ(bright->Get<engine::UIText>()->text(), "1000");
    EXPECT_TRUE(dark->activeSelf());
    EXPECT_FALSE(bright->activeSelf());

    // Pressing and releasing the buy control through the canvas swaps the looks; too few coins buys nothing.
    hud->ShowSkinUI();
    // Lets the slide-in finish so the item rests in its place before the pointer goes down on it.
    Seconds(0.7f);
    engine::Input::BeginFrame();
    input->PointerDownOn("SkinItem5/BuyButton");
    scene->Frame(uitest::kFrame);
    EXPECT_TRUE(bright->activeSelf());
    EXPECT_FALSE(dark->activeSelf());
    engine::Input::BeginFrame();
    input->PointerUpOn("SkinItem5/BuyButton");
    scene->Frame(uitest::kFrame);
    EXPECT_FALSE(bright->activeSelf());
    EXPECT_TRUE(dark->activeSelf());
    EXPECT_EQ(DataControl::PLAYER_SKIN_BAG[5], 0);
}

TEST_F(SkinShopBuyTest, ItemsGoneWithTheirSceneAreSkippedAndDropped) {
    const std::size_t items = UI_SkinSelectorItem::list.size();
    EXPECT_EQ(items, 13u);
    engine::Destroy(Item(12));
    Frames();
    UI_SkinSelectorItem::RefreshList();  // must not touch the destroyed item
    // A new item drops the dead entry when it registers.
    {
        engine::Scene::Batch batch(*scene);
        auto* extra = shop->CreateChild("Extra");
        extra->Add<UI_SkinSelectorItem>()->id = 2;
    }
    // One dead entry leaves and one new item registers, 13 - 1 + 1 = 13; a dead entry left behind
    // would make it 14.
    EXPECT_EQ(UI_SkinSelectorItem::list.size(), items);
}

}  // namespace
}  // namespace shoptest
