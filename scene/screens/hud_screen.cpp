// The HUD tree. Draw order is creation order: the play area at the back, the in-game HUD, the title over
// it, the shop, then popups (spawned under the HUD at run time) and the debug text on top.
#include "scene/screens/hud_screen.h"

#include "engine/input/input.h"
#include "run/InputControl.h"
#include "run/StageControl.h"
#include "scene/art/palette.h"
#include "scene/screens/devpanel_template.h"
#include "scene/screens/popup_templates.h"
#include "scene/screens/shop_screen.h"
#include "scene/screens/ui_kit.h"
#include "ui/hud/UIControl.h"
#include "ui/hud/UI_juggernautWarning.h"
#include "ui/title/UI_titleControl.h"
#include "ui/widgets/ButtonExtension.h"
#include "ui/widgets/UI_customFontHandle.h"

namespace scene::ui {
namespace {

// F1 on the title opens the developer panel, as the faint dot in its corner does.
class DevPanelHotkey : public engine::Behaviour {
public:
    void Update() override {
        // Reacts to the key's release, so holding F1 down does not open the panel again and again.
        if (!engine::Input::GetKeyUp(engine::Key::F1)) return;
        StageControl* stage = StageControl::_instance;
        // Either singleton may be null, so both are tested before use, and outside the MENU state
        // the key does nothing. This component sits on the HUD root, not under the title, so it
        // has to check the state itself.
        if (stage && stage->state == GameState::MENU && UIControl::_instance)
            UIControl::_instance->OpenDevSetting();
    }
};

// Makes a figure label that starts at "0" and returns the handle through which the caller changes
// it. The label must exist before the handle is added, since the handle looks for it on its own
// object.
UI_customFontHandle* Number(engine::SceneObject& parent, const char* name, float size, const Anchor& a,
                            Vec2 pos, Vec2 box, engine::TextAlignment align) {
    auto* label = Label(parent, name, "0", size, Color::White(), a, pos, box);
    label->alignment = align;
    return label->sceneObject().Add<UI_customFontHandle>();  // finds the label on its own object
}

// A red lamp with chevrons pointing up at the bottom edge and a glow rising from it: a juggernaut comes
// from behind the cart, which is the bottom of the screen.
void BuildJuggernautWarning(engine::SceneObject& ingame) {
    // Anchored to both bottom corners with a pivot on the bottom edge: a width of 0 here means no
    // difference from the parent's width, so the strip spans the screen and rises 360 units.
    auto* holder = Rect(ingame, "JuggernautWarning", {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 0}, {0, 360});
    auto* warning = holder->Add<UI_juggernautWarning>();
    // Everything visible hangs under this one child, while the component stays on the holder.
    // Moving or hiding the mark therefore leaves the object that runs the warning alone.
    auto* mark = Rect(*holder, "Mark", kStretch, {0, 0}, {0, 0});
    warning->mark = mark;
    // Made before the lamp so that it is drawn behind it.
    auto* glow = Rect(*mark, "Glow", kBottom, {0, 0}, {980, 260});
    warning->glow = Image(*glow, palette::kWarning, "shadow");
    auto* lamp = Rect(*mark, "Lamp", kBottom, {0, 150}, {150, 150});
    warning->lamp = Image(*lamp, palette::kWarning, "circle");
    // The warning gets no pointer to the rim; it follows the lamp only as its child.
    auto* rim = Rect(*lamp, "Rim", kStretch, {0, 0}, {0, 0});
    Image(*rim, Color(1, 1, 1, 0.85f), "ring");
    auto* sign = Rect(*lamp, "Sign", kCenter, {0, 4}, {86, 86});
    warning->sign = Image(*sign, Color::White(), "icon/chevrons_up");
}

// Builds what shows during a run and hands the control a pointer to each part it updates. Siblings
// made later are drawn over earlier ones, so the order of the blocks matters where they overlap.
void BuildIngame(engine::SceneObject& hud, UIControl& control) {
    auto* ingame = Rect(hud, "IngameUI", kStretch, {0, 0}, {0, 0});
    control.ingameUI = ingame;

    auto* scorePlate = Rect(*ingame, "ScorePlate", kTop, {0, -190}, {420, 190});
    Image(*scorePlate, Color(0, 0, 0, 0.22f), "rounded:60");
    control.score = Label(*scorePlate, "Score", "0", 130, Color::White(), kStretch, {0, 8}, {0, 0});

    auto* best = Rect(*ingame, "BestPlate", kTop, {0, -330}, {360, 70});
    Image(*best, Color(0, 0, 0, 0.18f), "pill");
    // On a stretched rect the size is added to the parent's: 360 - 200 = 160 wide, centred 100
    // left of the middle, so the caption keeps to the plate's left side. The figure below gets 360
    // - 120 = 240, centred 60 to the right.
    Label(*best, "BestCaption", "BEST", 38, palette::kGaugeYellow, kStretch, {-100, 2}, {-200, 0});
    control.bestScore =
        Number(*best, "BestScore", 44, kStretch, {60, 2}, {-120, 0}, engine::TextAlignment::MiddleCenter);
    // The score and best plates are grouped so they can be handled as one; the coin plate is not
    // in the list.
    control.scorePlates = {scorePlate, best};

    auto* coins = Rect(*ingame, "CoinPlate", kTopRight, {-170, -90}, {280, 100});
    Image(*coins, Color(0, 0, 0, 0.22f), "pill");
    auto* coinIcon = Rect(*coins, "CoinIcon", kCenter, {-90, 0}, {76, 76});
    Image(*coinIcon, Color::White(), "icon/coin");
    // The box is 280 - 100 = 180 wide, centred at 40, so it runs from -50 to 130. The icon ends at
    // -90 + 38 = -52, so even a long figure in the box starts clear of it.
    control.ingameCoin =
        Number(*coins, "IngameCoin", 56, kStretch, {40, 2}, {-100, 0}, engine::TextAlignment::MiddleCenter);

    // The fever gauge rides under the cart: the run update moves its anchor to the cart's screen point.
    auto* anchor = Rect(*ingame, "FeverGaugePosition", {{0, 0}, {0, 0}, {0.5f, 0.5f}}, {540, 700}, {0, 0});
    // A point of zero size anchored to the bottom-left corner, so its position counts from there;
    // 540 is the middle of a 1080-wide canvas. The bar hangs 150 below it and follows as its
    // child.
    control.feverGaugePosition = &anchor->node();
    auto* back = Rect(*anchor, "FeverGaugeBack", kCenter, {0, -150}, {300, 38});
    Image(*back, Color(0, 0, 0, 0.35f), "pill");
    // Eight units less than the back each way, 292 x 30 in 300 x 38, which leaves an even border
    // of 4.
    auto* gauge = Rect(*back, "FeverGauge", kStretch, {0, 0}, {-8, -8});
    control.feverGauge = Image(*gauge, palette::kGaugeYellow, "pill");
    // The bar is drawn up to a fill fraction instead of being resized, so its rect stays matched
    // to the back.
    control.feverGauge->fillMethod = engine::FillMethod::Horizontal;
    auto* white = Rect(*back, "FeverGaugeWhite", kStretch, {0, 0}, {-8, -8});
    // Lies exactly over the yellow bar because it is made after it with the same rect. Its alpha
    // starts at 0, so it stays unseen until that is raised.
    control.feverGaugeWhite = Image(*white, Color(1, 0.9411765f, 0, 0), "pill");
    control.feverGaugeWhite->fillMethod = engine::FillMethod::Horizontal;

    // The fever banner waits above the top edge; the HUD's boost action slides it down.
    auto* banner = Rect(*ingame, "FeverBanner", {{0.5f, 1}, {0.5f, 1}, {0.5f, 0}}, {0, 0}, {760, 150});
    Image(*banner, palette::kButtonOrange, "rounded");
    Label(*banner, "FeverText", "FEVER!", 100, Color::White());
    // The banner's pivot is its bottom edge and its anchor the top of the screen, so y = 0 is just
    // out of view and y = -150 would show its full height.
    control.feverAnimPos = banner->Get<engine::UIRect>();

    BuildJuggernautWarning(*ingame);
}

engine::SceneObject* BottomButton(engine::SceneObject& row, const char* name, float x, const Color& color,
                                  const char* icon, std::function<void()> action,
                                  std::vector<engine::UIRect*>& list) {
    // The holder keeps the designer x; the button inside slides along y only.
    auto* holder = Rect(row, std::string(name) + "Holder", kBottom, {x, 0}, {150, 150});
    auto* button = Rect(*holder, name, kCenter, {0, 0}, {150, 150});
    Button(*button, color, "", icon, std::move(action));
    // The list takes the inner button's rect, not the holder's, so whoever moves the listed rects
    // works from 0 and needs no knowledge of the column.
    list.push_back(button->Get<engine::UIRect>());
    return button;
}

// Like BottomButton, but the icon shows a setting's state. The type tells ButtonExtension which
// setting it stands for, and the action runs on a click.
engine::SceneObject* ToggleButton(engine::SceneObject& row, const char* name, float x,
                                  ButtonExtension::DATA_TYPE type, const char* on, const char* off,
                                  std::function<void()> action, std::vector<engine::UIRect*>& list) {
    auto* holder = Rect(row, std::string(name) + "Holder", kBottom, {x, 0}, {150, 150});
    auto* button = Rect(*holder, name, kCenter, {0, 0}, {150, 150});
    Image(*button, palette::kButtonBlue, "button", true);
    auto* icon = Rect(*button, "Icon", kCenter, {0, 4}, {96, 96});
    // Starts with the "on" picture; the toggle keeps this image as its target for swapping between
    // the names set below.
    auto* target = Image(*icon, Color::White(), std::string("icon/") + on);
    button->Add<engine::UIPressLook>();  // the toggle takes its presses itself, without a UIButton
    auto* toggle = button->Add<ButtonExtension>();
    toggle->type = type;
    toggle->target = target;
    // Pressed and released share a picture in each state, so the icon tells only on from off; the
    // press itself is shown by UIPressLook.
    toggle->enabled_released = std::string("icon/") + on;
    toggle->enabled_pressed = std::string("icon/") + on;
    toggle->disabled_released = std::string("icon/") + off;
    toggle->disabled_pressed = std::string("icon/") + off;
    toggle->OnClick.AddListener(std::move(action));
    list.push_back(button->Get<engine::UIRect>());
    return button;
}

// Builds the title over the in-game HUD and wires its buttons to the control's methods. The rects
// that the title's own component needs are stored in it along the way.
void BuildTitle(engine::SceneObject& hud, UIControl& control) {
    auto* title = Rect(hud, "Title", kStretch, {0, 0}, {0, 0});
    control.maintitle = title;
    auto* titleControl = title->Add<UI_titleControl>();
    auto* blinder = Rect(*title, "Blinder", kStretch, {0, 0}, {0, 0});
    // Fully transparent at the start, and the title's first child, so the logo and buttons are
    // drawn over it.
    Image(*blinder, Color(0, 0, 0, 0), "");
    titleControl->blinder = blinder->Get<engine::UIRect>();

    auto* logo = Rect(*title, "TitleImage", kTop, {0, -640}, {900, 400});
    Image(*logo, Color(0.35f, 0.2f, 0.12f, 0.85f), "panel");
    // Smaller than the logo by 36 each way, so 18 units of the dark panel show all round as a
    // frame.
    auto* plate = Rect(*logo, "Plate", kStretch, {0, 0}, {-36, -36});
    Image(*plate, palette::kButtonOrange, "rounded:44");
    Label(*logo, "Name", "TRUNDLO", 180, Color::White(), kStretch, {0, 40}, {0, 0});
    Label(*logo, "Tagline", "hold to brake  -  fill the fever", 44, Color(1, 0.95f, 0.8f, 1), kBottom,
          {0, 70}, {820, 60}, false);
    titleControl->titleImage = logo->Get<engine::UIRect>();

    // The callbacks keep this reference and test it at each tap instead of holding the bare
    // pointer, so a tap does nothing once the reference is empty.
    engine::Ref<UIControl> hudRef(&control);
    auto* tap = Rect(*title, "TapToStart", kBottom, {0, 520}, {640, 170});
    Button(
        *tap, palette::kButtonGreen, "TAP TO START", "play",
        [hudRef] {
            if (hudRef) hudRef->StartGame();
        },
        64);
    titleControl->taptostart = tap->Get<engine::UIRect>();

    auto* row = Rect(*title, "BottomButtons", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}}, {0, 180}, {1000, 150});
    // Turns a UIControl method without arguments into a button callback. The inner lambda copies
    // both the reference and the method pointer, because it outlives this function.
    auto call = [hudRef](void (UIControl::*op)()) {
        return [hudRef, op] {
            if (hudRef) (hudRef.get()->*op)();
        };
    };
    // Must be a reference: the helpers append to the title's own list, and a copy would leave it
    // empty. The order is left to right.
    auto& list = titleControl->bottomButtons;
    // Columns step by 165, so buttons 150 wide stand 15 apart. The six reach from -410 - 75 = -485
    // to 415 + 75 = 490, inside the row's 1000; a seventh would need a new spacing.
    BottomButton(*row, "SkinsButton", -410, palette::kButtonOrange, "skins", call(&UIControl::OpenSkins),
                 list);
    BottomButton(*row, "RankingButton", -245, palette::kButtonBlue, "ranking", call(&UIControl::OpenRanking),
                 list);
    BottomButton(*row, "AchievementsButton", -80, palette::kButtonBlue, "achievements",
                 call(&UIControl::OpenAchievement), list);
    BottomButton(*row, "MoreGamesButton", 85, palette::kButtonBlue, "moregames",
                 call(&UIControl::OpenMoreGame), list);
    ToggleButton(*row, "SoundButton", 250, ButtonExtension::DATA_TYPE::VOLUME, "sound_on", "sound_off",
                 call(&UIControl::ToggleSound), list);
    ToggleButton(*row, "VibeButton", 415, ButtonExtension::DATA_TYPE::VIBE, "vibration_on", "vibration_off",
                 call(&UIControl::ToggleVibe), list);

    // A discreet way into the tuning panel for testers: a small gear-less dot in the top-left corner.
    auto* dev = Rect(*title, "DevPanelButton", kTopLeft, {70, -70}, {80, 80});
    Image(*dev, Color(1, 1, 1, 0.18f), "circle", true);
    // Not added to the bottom-button list, so it takes no part in what is done to that row.
    dev->Add<engine::UIButton>()->onClick.AddListener(call(&UIControl::OpenDevSetting));
}

}  // namespace

// Builds the tree back to front, so moving a call changes what covers what. The returned control
// is a component of the HUD object, with its fields filled by the builders.
UIControl* BuildHud(engine::Scene& scene) {
    auto* hud = Root(scene, "HUD");
    auto* control = hud->Add<UIControl>();
    hud->Add<DevPanelHotkey>();

    auto* playArea = Rect(*hud, "PlayArea", kStretch, {0, 0}, {0, 0});
    // Invisible, yet it takes touches over the whole screen for the input components below. Being
    // made first, it lies behind every button.
    Image(*playArea, Color(0, 0, 0, 0), "", true);
    playArea->Add<InputControl>();
    playArea->Add<engine::UIHoldTarget>();

    BuildIngame(*hud, *control);
    BuildTitle(*hud, *control);

    control->skinUI = BuildSkinShop(*hud, *control);

    // An empty full-screen layer after the shop; popups put under it are drawn above the shop but
    // below the debug text.
    auto* mid = Rect(*hud, "MidPopup", kStretch, {0, 0}, {0, 0});
    control->ingameMidPopup = &mid->node();

    control->debugScreen =
        Label(*hud, "DebugText", "", 32, Color(1, 1, 1, 0.85f), kTopLeft, {300, -160}, {560, 200}, false);
    control->debugScreen->alignment = engine::TextAlignment::UpperLeft;

    // These are templates, not live objects: nothing is on screen until the control spawns a copy.
    control->retryPrefab = RetryPopupTemplate();
    control->gameoverPrefab = GameOverPopupTemplate();
    control->pausePopupPrefab = PausePopupTemplate();
    control->offpopupPrefab = QuitPopupTemplate();
    control->moreGamesPopupPrefab = MoreGamesPopupTemplate();
    control->devoptionPrefab = DevPanelTemplate();
    return control;
}

}  // namespace scene::ui
