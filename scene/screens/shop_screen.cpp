// The skin shop's screen and preview. The preview lives out of the game camera's reach (behind it and
// beyond its far plane) on its own renderer layer, drawn by its own camera into the upper part of the
// screen; the list of skins fills the lower part.
#include "scene/screens/shop_screen.h"

#include <string>

#include "data/DataControl.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/renderer.h"
#include "scene/art/materials.h"
#include "scene/art/palette.h"
#include "scene/art/shapes.h"
#include "scene/templates/pieces.h"
#include "scene/templates/wagon_models.h"
#include "scene/screens/skin_pictures.h"
#include "scene/screens/ui_kit.h"
#include "ui/hud/UIControl.h"
#include "ui/shop/SkinControl.h"
#include "ui/shop/UI_SkinSelectorItem.h"
#include "ui/shop/UI_skinControl.h"
#include "ui/shop/UI_skinRotator.h"
#include "ui/widgets/ButtonEventExtension.h"
#include "ui/widgets/UI_customFontHandle.h"

namespace scene::ui {
namespace {

using engine::Vec3;

// The preview's place in the world and on the screen.
constexpr Vec3 kTurntablePosition{0, -60, -260};
constexpr float kPreviewBottom = 1000.0f / 1920.0f;  // above the list's top edge
constexpr float kPreviewTop = 1700.0f / 1920.0f;     // under the return control and coins
constexpr float kCameraDistance = 8.5f;

// The list of skins: a grid of cards under the preview.
constexpr int kColumns = 4;
constexpr Vec2 kCardSize{240, 215};
constexpr float kCardStepX = 258;
constexpr float kCardStepY = 228;
constexpr Vec2 kListSize{1060, 950};
constexpr float kListDesignY = 985;  // the list's top edge above the bottom of the screen

const Color kCurtain{0.12f, 0.09f, 0.16f, 1};
// A price out of reach: a flat grey plate with pale text, plainly not a button to press.
const Color kTooDear{0.62f, 0.60f, 0.58f, 1};
const Color kTooDearText{0.88f, 0.86f, 0.84f, 1};
const Color kPreviewBackdrop{0.20f, 0.16f, 0.26f, 1};

SkinControl* BuildPreview(engine::SceneObject& hud) {
    auto* root = hud.CreateChild("SkinPreview");
    root->node().SetLocalPosition(kTurntablePosition);
    auto* preview = root->Add<SkinControl>();
    preview->previewLayer = kPreviewLayer;

    auto* disc =
        MeshChild(*root, "TurntableDisc", shapes::Turntable(), Solid(Color::White()), Vec3(0, -0.05f, 0));
    disc->node().SetLocalScale(Vec3(1.1f, 1, 1.1f));
    disc->Get<engine::MeshRenderer>()->layer = kPreviewLayer;

    auto* plate = root->CreateChild("SkinPlate");
    preview->skinPlate = &plate->node();

    auto* mount = root->CreateChild("CameraRot");
    mount->node().SetLocalPosition(Vec3(0, 1.1f, 0));
    preview->cameraRot = &mount->node();
    auto* cameraObject = mount->CreateChild("SkinCamera");
    cameraObject->node().SetLocalPosition(Vec3(0, 0, -kCameraDistance));
    auto* camera = cameraObject->Add<engine::Camera>();
    camera->isMain = false;
    camera->fieldOfView = 38;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 40;
    camera->rect = {0, kPreviewBottom, 1, kPreviewTop - kPreviewBottom};
    camera->depth = 10;
    camera->clear = engine::CameraClear::SolidColor;
    camera->backgroundColor = kPreviewBackdrop;
    camera->cullingMask = 1u << kPreviewLayer;
    preview->skinCamera = camera;

    // Darkens locked skins; its colour is set by the shade itself.
    preview->spriteMat = Fresh("SkinShade", Color(0, 0, 0, 0.75f), engine::Blending::Alpha);

    auto* burst = root->CreateChild("RevealBurst");
    burst->node().SetLocalPosition(Vec3(0, 0.8f, 0));
    burst->node().SetLocalEulerAngles(Vec3(-90, 0, 0));  // +z up: the sparks fly upward
    auto* reveal = burst->Add<engine::ParticleEmitter>();
    reveal->layer = kPreviewLayer;
    reveal->playOnAwake = false;
    reveal->looping = false;
    reveal->duration = 0.1f;
    reveal->emissionRate = 0;
    reveal->burstCount = 60;
    reveal->startLifetime = {0.5f, 0.9f};
    reveal->startSpeed = {3, 6};
    reveal->startSize = {0.12f, 0.25f};
    reveal->endSizeFactor = 0.2f;
    reveal->coneAngle = 70;
    reveal->gravity = Vec3(0, -6, 0);
    reveal->startColor = palette::kGold;
    reveal->maxParticles = 120;
    preview->revealPat = reveal;
    return preview;
}

// The price on the buy control, in its normal and pressed looks.
engine::SceneObject* PriceLabel(engine::SceneObject& buy, const char* name, const Color& color) {
    auto* label = Label(buy, name, "0", 46, color, kStretch, {30, 4}, {-70, 0});
    return &label->sceneObject();
}

void BuildItem(engine::SceneObject& list, int id) {
    const int row = id / kColumns;
    const int column = id % kColumns;
    const float x = (column - (kColumns - 1) * 0.5f) * kCardStepX;
    const float y = -20 - kCardSize.y * 0.5f - row * kCardStepY;
    auto* card = Rect(list, "SkinItem" + std::to_string(id), kTop, {x, y}, kCardSize);
    auto* item = card->Add<UI_SkinSelectorItem>();
    item->id = id;
    engine::Ref<UI_SkinSelectorItem> ref(item);

    // The frame of the worn skin's card, behind the card.
    auto* inUse = Rect(*card, "InUseMark", kStretch, {0, 0}, {18, 18});
    Image(*inUse, palette::kButtonOrange, "rounded:44");
    item->inUseMark = inUse;

    // The card itself previews the skin on the turntable; it shows the cart as drawn once for the shop.
    auto* previewButton = Rect(*card, "PreviewButton", kStretch, {0, 0}, {0, 0});
    Image(*previewButton, palette::kPanelLight, "rounded:36", true);
    previewButton->Add<engine::UIButton>()->onClick.AddListener([ref] {
        if (ref) ref->ShowSelected();
    });
    auto* picture = Rect(*previewButton, "Picture", kTop, {0, -70}, {kSkinPictureWidth, kSkinPictureHeight});
    Image(*picture, Color::White(), SkinPictureSprite(id));

    const Vec2 slot{0, 48};
    const Vec2 slotSize{208, 74};
    auto* buy = Rect(*card, "BuyButton", kBottom, slot, slotSize);
    item->buyPlate = Image(*buy, palette::kButtonGreen, "pill", true);
    item->buyColor = palette::kButtonGreen;
    item->tooDearColor = kTooDear;
    item->tooDearTextColor = kTooDearText;
    buy->Add<engine::UIButton>()->onClick.AddListener([ref] {
        if (ref) ref->Buy();
    });
    auto* pressed = buy->Add<ButtonEventExtension>();
    pressed->onPointerDown.AddListener([ref] {
        if (ref) ref->BuyButtonActDown();
    });
    pressed->onPointerUp.AddListener([ref] {
        if (ref) ref->BuyButtonActUp();
    });
    auto* coin = Rect(*buy, "CoinIcon", kCenter, {-66, 2}, {52, 52});
    Image(*coin, Color::White(), "icon/coin");
    item->coinIcon = coin;
    item->priceDark = PriceLabel(*buy, "PriceDark", Color::White());
    item->priceBright = PriceLabel(*buy, "PriceBright", palette::kGaugeYellow);
    item->priceBright->SetActive(false);  // the pressed look
    item->freeLabel =
        &Label(*buy, "FreeLabel", "FREE", 44, Color::White(), kStretch, {0, 4}, {0, 0})->sceneObject();
    item->freeLabel->SetActive(false);
    item->buybutton = buy;

    auto* select = Rect(*card, "SelectButton", kBottom, slot, slotSize);
    Image(*select, palette::kButtonBlue, "pill", true);
    select->Add<engine::UIButton>()->onClick.AddListener([ref] {
        if (ref) ref->Select();
    });
    Label(*select, "Label", "SELECT", 40, Color::White(), kStretch, {0, 4}, {0, 0});
    item->selectbutton = select;

    auto* marker = Rect(*card, "Selected", kBottom, slot, slotSize);
    Image(*marker, palette::kButtonOrange, "pill");
    auto* check = Rect(*marker, "Check", kCenter, {-70, 2}, {50, 50});
    Image(*check, Color::White(), "icon/check");
    Label(*marker, "Label", "IN USE", 38, Color::White(), kStretch, {24, 4}, {-48, 0});
    item->selected = marker;
}

}  // namespace

engine::SceneObject* BuildSkinShop(engine::SceneObject& hud, UIControl& control) {
    PromiseSkinPictures();
    SkinControl* preview = BuildPreview(hud);

    auto* shop = Rect(hud, "SkinShop", kStretch, {0, 0}, {0, 0});
    // Everything is laid out where it shows; UI_skinControl::Init reads these designer places and moves the
    // parts off-screen (the list below the bottom edge, the top bar above the top edge).
    auto* curtain = Rect(*shop, "SkinCurtain", kStretch, {0, 0}, {0, 0});
    curtain->Get<engine::UIRect>()->pivot = {0.5f, 1};
    curtain->node().SetLocalScale(Vec3(1, 0, 1));  // withdrawn until the shop opens
    engine::UIImage* curtainImage = Image(*curtain, kCurtain, "", true);
    curtain->Add<UI_skinRotator>();

    auto* list = Rect(*shop, "SkinList", {{0.5f, 0}, {0.5f, 0}, {0.5f, 1}}, {0, kListDesignY}, kListSize);
    Image(*list, palette::kPanel, "panel");
    const int skins = static_cast<int>(DataControl::SKIN_PRICE_LIST.size()) < kSkinCount
                          ? static_cast<int>(DataControl::SKIN_PRICE_LIST.size())
                          : kSkinCount;
    for (int id = 0; id < skins; ++id) BuildItem(*list, id);

    engine::Ref<UIControl> hudRef(&control);
    auto* back = Rect(*shop, "ShopReturnButton", kTopLeft, {110, -110}, {150, 150});
    Button(*back, palette::kButtonRed, "", "back", [hudRef] {
        if (hudRef) hudRef->HideSkinUI();
    });

    auto* coins = Rect(*shop, "ShopCoins", kTopRight, {-190, -110}, {320, 110});
    Image(*coins, Color(0, 0, 0, 0.35f), "pill");
    auto* coinIcon = Rect(*coins, "CoinIcon", kCenter, {-110, 0}, {80, 80});
    Image(*coinIcon, Color::White(), "icon/coin");
    auto* coinLabel = Label(*coins, "UserCoin", "0", 60, Color::White(), kStretch, {40, 2}, {-110, 0});
    control.userCoin = coinLabel->sceneObject().Add<UI_customFontHandle>();

    auto* screen = shop->Add<UI_skinControl>();
    screen->skincontrol = preview;
    screen->skinCurtain = curtainImage;
    screen->skinList = list->Get<engine::UIRect>();
    screen->returnButton = back->Get<engine::UIRect>();
    screen->coins = coins->Get<engine::UIRect>();
    return shop;
}

}  // namespace scene::ui
