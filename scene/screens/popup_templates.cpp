// The popups' layouts and control bindings. Each popup is a full-screen root with its dimmer first, so
// nothing behind it takes a tap while it is open.
#include "scene/screens/popup_templates.h"

#include "scene/art/palette.h"
#include "scene/screens/gameover_board.h"
#include "scene/screens/ui_kit.h"
#include "ui/popups/UI_GameOverPopup.h"
#include "ui/popups/UI_GameRetryPopup.h"
#include "ui/popups/UI_moreGamesPopup.h"
#include "ui/popups/UI_pauseGamePopup.h"
#include "ui/popups/UI_quitGamePopup.h"

namespace scene::ui {
namespace {

// Each template pairs a name with a lambda that fills an empty root object. The lambda stretches
// the root over its parent, adds the popup behaviour, lays the dimmer, then builds the controls
// and, where the behaviour works on them itself, stores pointers to them in its fields. Taps
// travel the other way: each click handler captures an engine::Ref to the behaviour and calls one
// of its methods, or does nothing once the Ref tests false. Building the parts in this order
// matters, since later siblings are drawn over earlier ones.
engine::UIRect* FullScreen(engine::SceneObject& root) {
    auto* r = root.Add<engine::UIRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    return r;
}

// The position is an offset from the parent's centre. Callers hang a popup's controls on the
// returned object, so their offsets are measured from the panel and they move with it.
engine::SceneObject* Panel(engine::SceneObject& parent, const char* name, Vec2 pos, Vec2 size) {
    auto* p = Rect(parent, name, kCenter, pos, size);
    Image(*p, palette::kPanelLight, "panel", true);
    return p;
}

// Deduces the type from the pointer, so the templates can write "auto ref" without naming the
// popup class again.
template <class T>
engine::Ref<T> RefTo(T* t) {
    return engine::Ref<T>(t);
}

}  // namespace

// The offer's controls sit on the panel, while the score board, the menu button and the play
// button hang on the root and so don't follow the panel when it moves.
engine::Template RetryPopupTemplate() {
    return engine::Template("RetryPopup", [](engine::SceneObject& root) {
        FullScreen(root);
        auto* popup = root.Add<UI_GameRetryPopup>();
        auto ref = RefTo(popup);
        // The dimmer starts with alpha 0 and is handed to the popup as bg, so the screen isn't
        // darkened until something raises that colour.
        popup->bg = Dimmer(root, "Dimmer", Color(0, 0, 0, 0));
        popup->gameoverBoard = BuildGameOverBoard(root);

        // The offer: everything on one panel, so the decline control arrives and leaves with it.
        auto* frame = Panel(root, "GaugeFrame", {0, 1400}, {780, 840});
        popup->gaugeFrame = frame->Get<engine::UIRect>();
        Label(*frame, "Title", "CONTINUE?", 84, palette::kTextDark, kTop, {0, -85}, {720, 110});
        // The ring empties as the seconds run out: the gauge fills clockwise with the elapsed time in
        // the colour of the track, covering the orange that is left.
        auto* ring = Rect(*frame, "GaugeBack", kCenter, {0, 60}, {270, 270});
        Image(*ring, palette::kButtonOrange, "circle");
        // Stretched with no size change, the gauge matches the 270 disc under it exactly; a
        // smaller one would leave an orange rim after the time has run out.
        auto* gauge = Rect(*ring, "Gauge", kStretch, {0, 0}, {0, 0});
        popup->gauge = Image(*gauge, Color(0.88f, 0.84f, 0.76f, 1), "circle");
        popup->gauge->fillMethod = engine::FillMethod::Radial360;
        // Zero elapsed time covers nothing, so the ring starts fully orange.
        popup->gauge->SetFillAmount(0);
        // A disc in the panel's colour hides the middle and turns the two discs into a ring: 270
        // minus 200 leaves a band 35 wide on each side.
        auto* inner = Rect(*ring, "Inner", kCenter, {0, 0}, {200, 200});
        Image(*inner, palette::kPanelLight, "circle");
        popup->countdownLabel =
            Label(*ring, "Countdown", "4", 120, palette::kTextDark, kStretch, {0, 4}, {0, 0});
        // After a reward the ring, and the line over it that asks for the video, fade with the controls
        // and the play control takes their place.
        Label(*ring, "Subtitle", "Watch a video to keep this run going", 40, Color(0.45f, 0.40f, 0.36f, 1),
              kCenter, {0, 200}, {720, 56}, false);
        popup->baseMenus.push_back(ring->Get<engine::UIImage>());

        auto* watch = Rect(*frame, "WatchVideoButton", kBottom, {0, 235}, {560, 150});
        Button(*watch, palette::kButtonGreen, "WATCH", "play", [ref] {
            if (ref) ref->WatchVideo();
        });
        // Button must run first, because this looks up the image on the button's own object.
        popup->watchButton = watch->Get<engine::UIImage>();
        popup->baseMenus.push_back(popup->watchButton);

        auto* noThanks = Rect(*frame, "NoThanksButton", kBottom, {0, 85}, {400, 100});
        Button(
            *noThanks, palette::kSteelDark, "NO THANKS", "",
            [ref] {
                if (ref) ref->NoThanks();
            },
            46);
        // The same control is stored twice, as a rect under its own name and as an image in
        // baseMenus, so it can be placed alone and faded with the others.
        popup->nothanksbutton = noThanks->Get<engine::UIRect>();
        popup->baseMenus.push_back(noThanks->Get<engine::UIImage>());

        auto* gameOver = Rect(root, "GameOverButton", kBottom, {0, 300}, {520, 170});
        Button(*gameOver, palette::kButtonBlue, "MENU", "back", [ref] {
            if (ref) ref->GoToMenu();
        });
        popup->gameoverbutton = gameOver->Get<engine::UIRect>();

        // Placed on the root, so it can show after the offer's controls have gone.
        auto* play = Rect(root, "PlayButton", kCenter, {0, 404}, {300, 300});
        Image(*play, palette::kButtonGreen, "circle", true);
        auto* playButton = play->Add<engine::UIButton>();
        playButton->onClick.AddListener([ref] {
            if (ref) ref->Close();
        });
        auto* icon = Rect(*play, "Icon", kCenter, {12, 0}, {170, 170});
        Image(*icon, Color::White(), "icon/play");
        // Anchored to the circle's lower edge, which is at 404 - 150 = 254 above the screen
        // centre, so -90 puts the caption at 164, clear of the button.
        Label(*play, "PlayCaption", "KEEP GOING!", 60, palette::kTextDark, kBottom, {0, -90}, {600, 80});
        popup->startButton = play->Get<engine::UIRect>();
    });
}

// Unlike the retry popup, this one has a fixed dimmer at 0.45 and keeps no pointer to it; only the
// board is handed to the behaviour.
engine::Template GameOverPopupTemplate() {
    return engine::Template("GameOverPopup", [](engine::SceneObject& root) {
        FullScreen(root);
        auto* popup = root.Add<UI_GameOverPopup>();
        auto ref = RefTo(popup);
        Dimmer(root, "Dimmer", Color(0, 0, 0, 0.45f));
        popup->board = BuildGameOverBoard(root);
        auto* toMain = Rect(root, "ToMainButton", kBottom, {0, 300}, {520, 170});
        Button(*toMain, palette::kButtonBlue, "MENU", "back", [ref] {
            if (ref) ref->ToMain();
        });
    });
}

namespace {
// Shared start of the pause and quit popups. Popup must have bg and frame fields. The behaviour is
// the return value, so the panel comes back through frameOut, which the caller needs for its own
// controls.
template <class Popup>
Popup* Framed(engine::SceneObject& root, const char* title, Vec2 frameSize, engine::SceneObject*& frameOut) {
    FullScreen(root);
    auto* popup = root.Add<Popup>();
    popup->bg = Dimmer(root, "Dimmer", Color(0, 0, 0, 0));
    frameOut = Panel(root, "Frame", {0, 60}, frameSize);
    popup->frame = &frameOut->node();
    // The title box keeps 40 free on each side: a frame 720 wide gives a box of 640.
    Label(*frameOut, "Title", title, 76, palette::kTextDark, kTop, {0, -100}, {frameSize.x - 80, 120});
    return popup;
}
}  // namespace

engine::Template PausePopupTemplate() {
    return engine::Template("PausePopup", [](engine::SceneObject& root) {
        // Framed sets this pointer, so it has to run before anything is placed on the frame.
        engine::SceneObject* frame = nullptr;
        auto* popup = Framed<UI_pauseGamePopup>(root, "PAUSED", {720, 520}, frame);
        auto ref = RefTo(popup);
        auto* icon = Rect(*frame, "PauseIcon", kCenter, {0, 20}, {140, 140});
        Image(*icon, palette::kButtonOrange, "icon/pause");
        auto* resume = Rect(*frame, "ResumeButton", kBottom, {0, 110}, {460, 150});
        Button(*resume, palette::kButtonGreen, "RESUME", "play", [ref] {
            if (ref) ref->OffPopup();
        });
    });
}

engine::Template QuitPopupTemplate() {
    return engine::Template("QuitPopup", [](engine::SceneObject& root) {
        engine::SceneObject* frame = nullptr;
        auto* popup = Framed<UI_quitGamePopup>(root, "LEAVE THE MINE?", {820, 520}, frame);
        auto ref = RefTo(popup);
        Label(*frame, "Body", "Your coins and records are kept.", 44, palette::kTextDark, kCenter, {0, 20},
              {740, 80}, false);
        // The two buttons stand 380 apart from centre to centre and are 330 wide, which leaves a
        // gap of 50 between them.
        auto* yes = Rect(*frame, "QuitConfirmButton", kBottom, {-190, 110}, {330, 140});
        Button(
            *yes, palette::kButtonRed, "QUIT", "",
            [ref] {
                if (ref) ref->OffGame();
            },
            56);
        auto* no = Rect(*frame, "QuitCancelButton", kBottom, {190, 110}, {330, 140});
        Button(
            *no, palette::kButtonGreen, "STAY", "",
            [ref] {
                if (ref) ref->OffPopup();
            },
            56);
    });
}

// Built without Framed: the dimmer has its final alpha of 0.4 from the start, and the behaviour
// gets no pointers to the parts, only the calls from the two buttons.
engine::Template MoreGamesPopupTemplate() {
    return engine::Template("MoreGamesPopup", [](engine::SceneObject& root) {
        FullScreen(root);
        auto* popup = root.Add<UI_moreGamesPopup>();
        auto ref = RefTo(popup);
        Dimmer(root, "Dimmer", Color(0, 0, 0, 0.4f));
        auto* frame = Panel(root, "Frame", {0, 60}, {820, 560});
        Label(*frame, "Title", "MORE GAMES", 76, palette::kTextDark, kTop, {0, -100}, {740, 120});
        Label(*frame, "Body", "See our other games in the store?", 44, palette::kTextDark, kCenter, {0, 20},
              {740, 80}, false);
        auto* open = Rect(*frame, "MoreGamesOpenButton", kBottom, {-190, 110}, {330, 140});
        Button(
            *open, palette::kButtonGreen, "OPEN", "",
            [ref] {
                if (ref) ref->Open();
            },
            56);
        auto* cancel = Rect(*frame, "MoreGamesCancelButton", kBottom, {190, 110}, {330, 140});
        Button(
            *cancel, palette::kSteelDark, "LATER", "",
            [ref] {
                if (ref) ref->Close();
            },
            56);
    });
}

}  // namespace scene::ui
