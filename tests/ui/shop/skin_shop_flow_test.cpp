// The shop screen's show and hide, the back key during and after the slide, the preview's turntable and
// camera, the locked-skin shade, and the drag and idle spin of the preview.
#include <cmath>
#include <vector>

#include "engine/gfx/renderer.h"
#include "tests/ui/shop/shop_fixture.h"

namespace shoptest {
namespace {

using engine::Vec2;

class SkinShopFlowTest : public ShopFixture {
protected:
    engine::UIRect* RectOf(const char* name) const { return shop->FindChild(name)->Get<engine::UIRect>(); }
    float CurtainScaleY() const { return shop->FindChild("SkinCurtain")->node().localScale().y; }
    float PlateScale() const { return preview->skinPlate->localScale().x; }
    static constexpr float ListDesignerY() { return 985; }  // the list's place in the shop's layout
};

TEST_F(SkinShopFlowTest, CreationHidesTheShopAndParksItsPartsOffScreen) {
    EXPECT_FALSE(shop->activeSelf());
    EXPECT_FALSE(screen->isSeen);
    EXPECT_FLOAT_EQ(RectOf("SkinList")->anchoredPosition.y, UI_skinControl::kListHiddenY);
    EXPECT_FLOAT_EQ(RectOf("ShopReturnButton")->anchoredPosition.y, UI_skinControl::kTopHiddenY);
    EXPECT_FLOAT_EQ(RectOf("ShopCoins")->anchoredPosition.y, UI_skinControl::kTopHiddenY);
    EXPECT_FLOAT_EQ(PlateScale(), 0);
    EXPECT_FALSE(preview->skinCamera->enabled);
    // The preview camera is not the game camera and sees only the preview's layer.
    EXPECT_FALSE(preview->skinCamera->isMain);
    EXPECT_EQ(preview->skinCamera->cullingMask, 1u << scene::ui::kPreviewLayer);
    // The shared shade reaches the wagons.
    EXPECT_EQ(WagonControl::shadeMaterial, preview->spriteMat);
    ASSERT_NE(WagonControl::shadeMaterial, nullptr);
}

TEST_F(SkinShopFlowTest, ShowRaisesTheCurtainSlidesInAndHandsOverToThePreview) {
    DataControl::PLAYER_COIN = 777;
    DataControl::PLAYER_CURRENT_SKIN = 6;
    const Vec2 listDesign{0, 985};
    hud->OpenSkins();
    Frames();
    EXPECT_TRUE(shop->activeSelf());
    EXPECT_EQ(hud->userCoin->label()->text(), "777");
    EXPECT_FALSE(hud->ingameUI->activeSelf());
    EXPECT_FALSE(screen->isSeen);
    EXPECT_TRUE(screen->onAnim());
    EXPECT_FALSE(preview->skinCamera->enabled);

    Seconds(0.3f);
    EXPECT_TRUE(screen->isSeen);
    EXPECT_FALSE(screen->onAnim());
    EXPECT_NEAR(CurtainScaleY(), 1, 1e-4);
    EXPECT_NEAR(RectOf("SkinList")->anchoredPosition.y, listDesign.y, 1e-3);
    EXPECT_TRUE(preview->skinCamera->enabled);
    EXPECT_FLOAT_EQ(shop->FindChild("SkinCurtain")->Get<engine::UIImage>()->color.a,
                    0);  // a clear drag surface
    ASSERT_NE(PlateModel(), nullptr);
    EXPECT_EQ(PlateModel()->name(), "Model6");
    // The preview model draws on the preview layer only.
    EXPECT_EQ(PlateModel()->FindChild("body")->Get<engine::MeshRenderer>()->layer, scene::ui::kPreviewLayer);

    Seconds(0.35f);
    EXPECT_NEAR(PlateScale(), SkinControl::kPlateShownScale, 1e-4);
}

TEST_F(SkinShopFlowTest, HideShrinksThePreviewThenWithdrawsTheCurtain) {
    OpenShop();
    const engine::Color shown = shop->FindChild("SkinCurtain")->Get<engine::UIImage>()->color;
    hud->HideSkinUI();
    Frames();
    EXPECT_TRUE(screen->onAnim());
    EXPECT_TRUE(screen->isSeen);  // until the slide ends
    EXPECT_TRUE(preview->skinCamera->enabled);

    Seconds(0.3f);
    EXPECT_FALSE(screen->isSeen);
    EXPECT_FALSE(screen->onAnim());
    EXPECT_NEAR(PlateScale(), 0, 1e-4);
    EXPECT_FALSE(preview->skinCamera->enabled);
    EXPECT_TRUE(hud->ingameUI->activeSelf());
    EXPECT_EQ(shop->FindChild("SkinCurtain")->Get<engine::UIImage>()->color.a,
              1);  // the curtain's own colour
    EXPECT_NE(shown.a, 1);
    EXPECT_GT(CurtainScaleY(), 0.5f);

    Seconds(0.32f);
    EXPECT_NEAR(CurtainScaleY(), 0, 1e-4);
    EXPECT_NEAR(RectOf("SkinList")->anchoredPosition.y, UI_skinControl::kListHiddenY, 1e-3);
    EXPECT_TRUE(Title()->sceneObject().activeSelf());
}

// A request during a running slide is not dropped: once the slide is over, the last one asked for is
// played, so the screen ends as the player last asked (the return control during the slide-in leaves the
// title shown and the shop hidden, not the title over the preview).
TEST_F(SkinShopFlowTest, TheLastRequestDuringARunningSlideWins) {
    struct Case {
        const char* what;
        bool openFirst;
        std::vector<bool> requests;  // true: open the shop (skins control), false: return control
        bool shopShownAtEnd;
    };
    const Case cases[] = {
        {"return during the slide-in", false, {false}, false},
        {"return then skins again during the slide-in", false, {false, true}, true},
        {"skins again during the slide-out", true, {true}, true},
        {"skins then return during the slide-out", true, {true, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.openFirst) {
            OpenShop();
            hud->HideSkinUI();
        } else {
            hud->OpenSkins();
        }
        Frames(3);
        for (const bool open : c.requests) {
            ASSERT_TRUE(screen->onAnim());
            if (open) {
                hud->ShowSkinUI();
            } else {
                hud->HideSkinUI();
            }
            Frames(1);
        }
        Seconds(1.5f);
        EXPECT_FALSE(screen->onAnim());
        EXPECT_EQ(screen->isSeen, c.shopShownAtEnd);
        EXPECT_EQ(preview->skinCamera->enabled, c.shopShownAtEnd);
        EXPECT_NEAR(PlateScale(), c.shopShownAtEnd ? SkinControl::kPlateShownScale : 0, 1e-4);
        EXPECT_NEAR(CurtainScaleY(), c.shopShownAtEnd ? 1 : 0, 1e-4);
        EXPECT_NEAR(RectOf("SkinList")->anchoredPosition.y,
                    c.shopShownAtEnd ? ListDesignerY() : UI_skinControl::kListHiddenY, 1e-3);
        EXPECT_EQ(Title()->sceneObject().activeSelf(), !c.shopShownAtEnd) << "the title over the shop";
        EXPECT_EQ(hud->ingameUI->activeSelf(), !c.shopShownAtEnd);
        // Back to the title for the next case.
        if (screen->isSeen) {
            hud->HideSkinUI();
            Seconds(1.5f);
        }
        ASSERT_FALSE(screen->isSeen);
    }
}

TEST_F(SkinShopFlowTest, ReopeningWhileTheCurtainWithdrawsRaisesItAgain) {
    OpenShop();
    hud->HideSkinUI();
    Seconds(0.3f);
    ASSERT_FALSE(screen->onAnim());  // the slide is over, the curtain is still withdrawing
    ASSERT_GT(CurtainScaleY(), 0.5f);
    hud->ShowSkinUI();
    Seconds(0.7f);
    EXPECT_TRUE(screen->isSeen);
    EXPECT_NEAR(CurtainScaleY(), 1, 1e-4);
    EXPECT_TRUE(preview->skinCamera->enabled);
    EXPECT_NEAR(PlateScale(), SkinControl::kPlateShownScale, 1e-4);
}

TEST_F(SkinShopFlowTest, BackKeyDuringTheSlideInOpensTheQuitPopupAndAfterItClosesTheShop) {
    hud->OpenSkins();
    Frames(3);
    Back();
    Frames();
    EXPECT_EQ(Count("QuitPopup"), 1);
    Seconds(0.3f);
    EXPECT_TRUE(screen->isSeen);  // the key did not close the shop

    // Close the quit popup again, then the key closes the fully shown shop and opens no popup.
    if (UI_quitGamePopup* quit = UI_quitGamePopup::_instance.get()) quit->OffPopup();
    Seconds(1.0f);
    ASSERT_EQ(Count("QuitPopup"), 0);
    ASSERT_TRUE(screen->isSeen);
    Back();
    Frames();
    EXPECT_TRUE(screen->onAnim());
    EXPECT_EQ(Count("QuitPopup"), 0);
    Seconds(0.7f);
    EXPECT_FALSE(screen->isSeen);
    EXPECT_NEAR(preview->skinPlate->localScale().x, 0, 1e-4);
}

TEST_F(SkinShopFlowTest, PreviewingLockedSkinsShadesThemAndEachPreviewReplacesTheLast) {
    DataControl::PLAYER_SKIN_BAG[0] = 1;
    OpenShop();
    Item(7)->ShowSelected();
    Frames();
    EXPECT_EQ(PlateModels(), 1);
    auto* locked = PlateModel()->FindChild("body")->Get<engine::MeshRenderer>();
    ASSERT_EQ(locked->materials.size(), 2u);
    EXPECT_EQ(locked->materials[1], preview->spriteMat);
    EXPECT_EQ(preview->spriteMat->color.a, 0.75f);
    ASSERT_NE(Item(7)->lastPreview(), nullptr);

    Item(0)->ShowSelected();
    Frames();
    EXPECT_EQ(PlateModels(), 1);
    EXPECT_EQ(PlateModel()->name(), "Model0");
    EXPECT_EQ(PlateModel()->FindChild("body")->Get<engine::MeshRenderer>()->materials.size(), 1u);
    EXPECT_EQ(Item(7)->lastPreview(), nullptr);  // the locked model is gone

    // Through the canvas: the card previews.
    engine::Input::BeginFrame();
    input->TapOn("SkinItem9/PreviewButton");
    scene->Frame(uitest::kFrame);
    Frames();
    EXPECT_EQ(PlateModel()->name(), "Model9");
}

TEST_F(SkinShopFlowTest, IdleSpinAndDragTurnTheRigTarget) {
    OpenShop();
    // Nobody touches: half a degree a frame.
    float before = TargetYaw();
    Frames(10);
    EXPECT_NEAR(TargetYaw() - before, 5.0f, 1e-2);

    // A drag on the preview area: each pixel to the right adds a degree.
    const Vec2 start = Pixels({300, 1400});
    engine::Input::BeginFrame();
    input->PointerDown(start);
    scene->Frame(uitest::kFrame);
    ASSERT_TRUE(shop->FindChild("SkinCurtain")->Get<UI_skinRotator>()->touched());
    before = TargetYaw();
    engine::Input::BeginFrame();
    input->PointerMove(start + Vec2(100, 0));
    scene->Frame(uitest::kFrame);
    float turned = std::fmod(TargetYaw() - before + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 100.0f, 1e-2);
    before = TargetYaw();
    Frames(3);  // held still: no spin, no turn
    EXPECT_NEAR(TargetYaw(), before, 1e-3);

    // The rig closes about a fifth of the remaining angle each frame.
    auto angleToTarget = [&] {
        const engine::Quat a = preview->cameraRot->localRotation();
        const engine::Quat b = preview->targetRotation();
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
    };
    const float gap = angleToTarget();
    Frames();
    EXPECT_GT(gap, 0.01f);
    EXPECT_NEAR(angleToTarget() / gap, 0.8f, 0.05f);

    engine::Input::BeginFrame();
    input->PointerUp(start + Vec2(100, 0));
    scene->Frame(uitest::kFrame);
    EXPECT_FALSE(shop->FindChild("SkinCurtain")->Get<UI_skinRotator>()->touched());
    before = TargetYaw();
    Frames();
    EXPECT_NEAR(TargetYaw() - before, 0.5f, 1e-2);
}

}  // namespace
}  // namespace shoptest
