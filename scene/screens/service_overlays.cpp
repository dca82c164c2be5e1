// The service overlay behaviour and its canvas tree.
#include "scene/screens/service_overlays.h"

#include "data/PlatformServices.h"
#include "engine/input/input.h"
#include "platform/ad_overlay.h"
#include "platform/local_ad_network.h"
#include "platform/local_game_services.h"
#include "scene/art/palette.h"
#include "scene/screens/ui_kit.h"

namespace scene::ui {
namespace {

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

void SetIfChanged(engine::UIText* t, const std::string& text) {
    if (t && t->text() != text) t->SetText(text);
}

class ServiceOverlays : public engine::Behaviour {
public:
    engine::SceneObject* advert = nullptr;
    engine::UIText* advertTitle = nullptr;
    engine::UIText* advertLines = nullptr;
    engine::UIText* advertCountdown = nullptr;
    engine::SceneObject* screen = nullptr;
    engine::UIText* screenTitle = nullptr;
    engine::UIText* screenLines = nullptr;
    engine::SceneObject* banner = nullptr;

    platform::LocalAdNetwork* ads() const {
        const PlatformServices* s = PlatformServices::InstalledPointer();
        return s ? dynamic_cast<platform::LocalAdNetwork*>(s->ads) : nullptr;
    }
    platform::LocalGameServices* services() const {
        const PlatformServices* s = PlatformServices::InstalledPointer();
        return s ? dynamic_cast<platform::LocalGameServices*>(s->gameServices) : nullptr;
    }

    void Awake() override {
        engine::Ref<ServiceOverlays> self(this);
        engine::Input::SetBackKeyHandler([self] { return self && self->TakeBackKey(); });
    }
    void OnDestroy() override { engine::Input::SetBackKeyHandler(nullptr); }

    // While an advert or a service screen covers the game, the back key closes it as its close control
    // would, and reaches nothing underneath (the quit popup on the title, the continue offer's decline).
    bool TakeBackKey() {
        platform::LocalAdNetwork* network = ads();
        if (network && network->Overlay().IsShowing()) {
            CloseAdvert();
            return true;
        }
        platform::LocalGameServices* gs = services();
        if (gs && gs->Screen().IsShowing()) {
            CloseScreen();
            return true;
        }
        return false;
    }

    void Update() override {
        (void)engine::Input::backKeyReleased();  // hands this frame's back key to TakeBackKey first
        platform::LocalAdNetwork* network = ads();
        const bool showing = network && network->Overlay().IsShowing();
        if (advert->activeSelf() != showing) advert->SetActive(showing);
        if (showing) {
            const platform::AdOverlay& o = network->Overlay();
            SetIfChanged(advertTitle, o.Title());
            SetIfChanged(advertLines, Join(o.Lines()));
            SetIfChanged(advertCountdown, std::to_string(o.CountdownSeconds()));
        }
        platform::LocalGameServices* gs = services();
        const bool screenShowing = gs && gs->Screen().IsShowing();
        if (screen->activeSelf() != screenShowing) screen->SetActive(screenShowing);
        if (screenShowing) {
            SetIfChanged(screenTitle, gs->Screen().Title());
            SetIfChanged(screenLines, Join(gs->Screen().Lines()));
        }
        const bool bannerShown = network && network->VisibleBanner() != nullptr;
        if (banner->activeSelf() != bannerShown) banner->SetActive(bannerShown);
    }

    void CloseAdvert() {
        if (platform::LocalAdNetwork* network = ads()) network->Overlay().Close();
    }
    void CloseScreen() {
        if (platform::LocalGameServices* gs = services()) gs->Screen().Close();
    }
};

}  // namespace

void BuildServiceOverlays(engine::Scene& scene) {
    auto* root = Root(scene, "ServiceOverlays", 50);
    auto* overlays = root->Add<ServiceOverlays>();
    engine::Ref<ServiceOverlays> ref(overlays);

    auto* banner = Rect(*root, "Banner", {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 0}, {0, 150});
    Image(*banner, Color(0.1f, 0.1f, 0.12f, 0.92f), "", true);
    Label(*banner, "BannerText", "ADVERTISEMENT  -  local test banner", 40, Color(1, 1, 1, 0.75f), kStretch,
          {0, 0}, {0, 0}, false);
    banner->SetActive(false);
    overlays->banner = banner;

    auto* advert = Rect(*root, "Advert", kStretch, {0, 0}, {0, 0});
    Image(*advert, Color(0.06f, 0.07f, 0.1f, 0.97f), "", true);
    overlays->advertTitle = Label(*advert, "AdTitle", "", 80, Color::White(), kCenter, {0, 380}, {960, 120});
    overlays->advertLines =
        Label(*advert, "AdLines", "", 46, Color(1, 1, 1, 0.8f), kCenter, {0, 120}, {900, 360}, false);
    auto* ring = Rect(*advert, "AdCountdownRing", kCenter, {0, -240}, {220, 220});
    Image(*ring, palette::kButtonOrange, "ring");
    overlays->advertCountdown = Label(*ring, "AdCountdown", "", 96, Color::White());
    auto* close = Rect(*advert, "AdCloseButton", kTopRight, {-110, -110}, {130, 130});
    Button(*close, palette::kSteelDark, "", "close", [ref] {
        if (ref) ref->CloseAdvert();
    });
    advert->SetActive(false);
    overlays->advert = advert;

    auto* screen = Rect(*root, "ServicesScreen", kStretch, {0, 0}, {0, 0});
    Image(*screen, Color(0, 0, 0, 0.55f), "", true);
    auto* panel = Rect(*screen, "Panel", kCenter, {0, 0}, {900, 1300});
    Image(*panel, palette::kPanelLight, "panel", true);
    overlays->screenTitle =
        Label(*panel, "ServicesTitle", "", 72, palette::kTextDark, kTop, {0, -110}, {820, 110});
    overlays->screenLines =
        Label(*panel, "ServicesLines", "", 40, palette::kTextDark, kStretch, {0, -40}, {-100, -340}, false);
    overlays->screenLines->alignment = engine::TextAlignment::UpperLeft;
    auto* closeScreen = Rect(*panel, "ServicesCloseButton", kBottom, {0, 110}, {420, 140});
    Button(
        *closeScreen, palette::kButtonBlue, "CLOSE", "",
        [ref] {
            if (ref) ref->CloseScreen();
        },
        56);
    screen->SetActive(false);
    overlays->screen = screen;
}

}  // namespace scene::ui
