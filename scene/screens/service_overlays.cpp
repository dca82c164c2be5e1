// The service overlay behaviour and its canvas tree.
#include "scene/screens/service_overlays.h"

#include <array>

#include "engine/input/input.h"
#include "platform/ad_overlay.h"
#include "platform/local_ad_network.h"
#include "platform/local_game_services.h"
#include "scene/art/palette.h"
#include "scene/screens/service_rows.h"
#include "scene/screens/ui_kit.h"
#include "data/PlatformServices.h"

namespace scene::ui {
namespace {

// One behaviour polls the installed ad network and game services each frame and shows or hides
// three canvas subtrees to match: banner, advert and service screen. The builders create those
// subtrees hidden and store pointers to their parts in the behaviour; they must all run before its
// first Update, which uses the three roots without a null test. Close buttons and the back key
// change only the service's model, and Update then hides the canvas part. Advert contents are
// refreshed every frame, service rows only when the model's version changes.
constexpr int kRowSlots = 12;
// Measured down from the panel's top edge. Twelve rows of 94 end at 215 + 1128 = 1343, above the
// close button, whose upper edge is at 1400 in the 1580-high panel; a thirteenth row would end at
// 1437 and overlap it.
constexpr float kRowsTop = -215;
constexpr float kRowHeight = 94;
constexpr Color kAdBackdrop{0.05f, 0.06f, 0.09f, 0.97f};
constexpr Color kAdFrame{0.13f, 0.14f, 0.20f, 1};
constexpr Color kAdScreen{0.22f, 0.42f, 0.80f, 1};

// ShowAdvert calls this every frame, so equal text is left alone and SetText runs only on a real
// change. A null target is ignored.
void SetIfChanged(engine::UIText* t, const std::string& text) {
    if (t && t->text() != text) t->SetText(text);
}

// Lives on the overlay root, which stays active while its children are switched, so Update keeps
// running when nothing is shown.
class ServiceOverlays : public engine::Behaviour {
public:
    engine::SceneObject* advert = nullptr;
    engine::UIText* advertTitle = nullptr;
    engine::UIText* advertBody = nullptr;
    engine::UIText* advertCaption = nullptr;
    engine::UIText* advertCountdown = nullptr;
    engine::UIImage* advertRing = nullptr;
    engine::UIImage* advertPicture = nullptr;
    engine::SceneObject* advertNoReward = nullptr;
    engine::SceneObject* screen = nullptr;
    engine::UIText* screenTitle = nullptr;
    engine::UIImage* screenIcon = nullptr;
    std::array<ServiceRowSlot, kRowSlots> rows;
    // The model version now in the row slots; -1 until ShowScreen has run once.
    int shownVersion = -1;
    engine::SceneObject* banner = nullptr;

    // Null when no services are installed, when there is no ad network, or when the network is of
    // another type; callers then treat the advert and banner as not showing. It is looked up on
    // each call, so nothing stale is kept if the installed services change.
    platform::LocalAdNetwork* ads() const {
        const PlatformServices* s = PlatformServices::InstalledPointer();
        return s ? dynamic_cast<platform::LocalAdNetwork*>(s->ads) : nullptr;
    }
    platform::LocalGameServices* services() const {
        const PlatformServices* s = PlatformServices::InstalledPointer();
        return s ? dynamic_cast<platform::LocalGameServices*>(s->gameServices) : nullptr;
    }

    void Awake() override {
        // The input system holds this callback apart from the object, so it captures a Ref and
        // reports the key as not taken once the Ref is empty.
        engine::Ref<ServiceOverlays> self(this);
        engine::Input::SetBackKeyHandler([self] { return self && self->TakeBackKey(); });
    }
    void OnDestroy() override { engine::Input::SetBackKeyHandler(nullptr); }

    // While an advert or a service screen covers the game, the back key closes it as its close control
    // would, and reaches nothing underneath (the quit popup on the title, the continue offer's decline).
    bool TakeBackKey() {
        // The advert is tested first, so with both open one press closes the advert and the
        // service screen needs a second press.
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

    // The back key is read before the models, so the IsShowing tests below already see what a
    // press has changed.
    void Update() override {
        (void)engine::Input::backKeyReleased();  // hands this frame's back key to TakeBackKey first
        platform::LocalAdNetwork* network = ads();
        const bool showing = network && network->Overlay().IsShowing();
        // Activity is compared first, so SetActive runs only on the frame where the state flips.
        if (advert->activeSelf() != showing) advert->SetActive(showing);
        if (showing) ShowAdvert(network->Overlay());
        platform::LocalGameServices* gs = services();
        const bool screenShowing = gs && gs->Screen().IsShowing();
        if (screen->activeSelf() != screenShowing) screen->SetActive(screenShowing);
        // Rows are rebuilt only for a new version, unlike the advert, whose countdown moves all
        // the time.
        if (screenShowing && gs->Screen().Version() != shownVersion) ShowScreen(gs->Screen());
        // The banner doesn't depend on the full-screen advert: it stays active underneath while
        // one is showing.
        const bool bannerShown = network && network->VisibleBanner() != nullptr;
        if (banner->activeSelf() != bannerShown) banner->SetActive(bannerShown);
    }

    void ShowAdvert(const platform::AdOverlay& o) {
        const bool rewarded = o.Kind() == platform::AdOverlayKind::RewardedVideo;
        SetIfChanged(advertTitle, o.Title());
        SetIfChanged(advertBody, o.Body());
        SetIfChanged(advertCaption, o.Caption());
        SetIfChanged(advertCountdown, std::to_string(o.CountdownSeconds()));
        // The fill follows the time left, so the orange shrinks; the retry popup's gauge grows
        // with elapsed time instead.
        advertRing->SetFillAmount(static_cast<float>(o.Remaining()));
        const char* picture = rewarded ? "icon/play" : "icon/moregames";
        if (advertPicture->sprite != picture) advertPicture->sprite = picture;
        if (advertNoReward->activeSelf() != rewarded) advertNoReward->SetActive(rewarded);
    }

    void ShowScreen(const platform::ServiceScreen& s) {
        // Recorded here so that Update doesn't fill the same rows again on the next frame.
        shownVersion = s.Version();
        const bool board = s.ScreenKind() == platform::ServiceScreen::Kind::Leaderboard;
        SetIfChanged(screenTitle, board ? "LEADERBOARD" : "ACHIEVEMENTS");
        screenIcon->sprite = board ? "icon/ranking" : "icon/achievements";
        const auto& list = s.Rows();
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < kRowSlots; ++i) {
            // When the list is too long, the last slot counts the rest. With 15 rows, slots 0 to
            // 10 show eleven of them and slot 11 gets 15 - 11 = 4, "and 4 more". With exactly 12,
            // the last slot shows its own row.
            if (i == kRowSlots - 1 && count > kRowSlots) {
                rows[i].FillMore(count - i);
            } else if (i < count) {
                rows[i].Fill(list[i]);
            } else {
                // Slots past the end may still hold rows from a longer list shown earlier.
                rows[i].Clear();
            }
        }
    }

    // Closes the model only; Update hides the canvas part when it next sees that the overlay isn't
    // showing.
    void CloseAdvert() {
        if (platform::LocalAdNetwork* network = ads()) network->Overlay().Close();
    }
    void CloseScreen() {
        if (platform::LocalGameServices* gs = services()) gs->Screen().Close();
    }
};

void BuildBanner(engine::SceneObject& root, ServiceOverlays& overlays) {
    // The anchors span the parent's width along its bottom edge and the pivot is on that edge, so
    // the strip is 150 high and rises from the bottom.
    auto* banner = Rect(root, "Banner", {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 0}, {0, 150});
    Image(*banner, Color(0.1f, 0.1f, 0.12f, 0.92f), "", true);
    auto* tag = Rect(*banner, "AdTag", {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}}, {90, 0}, {100, 60});
    Image(*tag, palette::kGaugeYellow, "rounded:12");
    Label(*tag, "AdTagText", "AD", 40, palette::kTextDark, kStretch, {0, 2}, {0, 0});
    Label(*banner, "BannerText", "Advert", 44, Color(1, 1, 1, 0.8f), kStretch, {0, 0}, {0, 0}, false);
    banner->SetActive(false);
    overlays.banner = banner;
}

void BuildAdvert(engine::SceneObject& root, ServiceOverlays& overlays, engine::Ref<ServiceOverlays> ref) {
    auto* advert = Rect(root, "Advert", kStretch, {0, 0}, {0, 0});
    Image(*advert, kAdBackdrop, "", true);

    // The advert's own frame, marked as an advert in its corner.
    auto* frame = Rect(*advert, "AdFrame", kCenter, {0, 160}, {900, 1180});
    Image(*frame, kAdFrame, "rounded:44");
    // Stretch with negative sizes insets the picture: 900 x 1180 becomes 860 x 1060. The shift of
    // -40 makes the top margin 60 + 40 = 100 and the bottom one 20, which leaves room above for
    // the tag and title.
    auto* picture = Rect(*frame, "AdScreen", kStretch, {0, -40}, {-40, -120});
    Image(*picture, kAdScreen, "gradient");
    auto* tag = Rect(*frame, "AdTag", kTopLeft, {80, -40}, {110, 60});
    Image(*tag, palette::kGaugeYellow, "rounded:12");
    Label(*tag, "AdTagText", "AD", 42, palette::kTextDark, kStretch, {0, 2}, {0, 0});
    overlays.advertTitle =
        Label(*frame, "AdTitle", "", 50, Color::White(), kTop, {60, -40}, {600, 70}, false);
    auto* disc = Rect(*picture, "AdPictureDisc", kCenter, {0, 90}, {380, 380});
    Image(*disc, Color(1, 1, 1, 0.16f), "circle");
    auto* icon = Rect(*disc, "AdPicture", kCenter, {14, 0}, {220, 220});
    overlays.advertPicture = Image(*icon, Color::White(), "icon/play");
    overlays.advertBody =
        Label(*picture, "AdBody", "", 48, Color::White(), kCenter, {0, -230}, {760, 140}, true);

    // The countdown: a ring that empties, the seconds inside, the line under it.
    auto* ring = Rect(*advert, "AdCountdownRing", kBottom, {0, 300}, {200, 200});
    Image(*ring, Color(1, 1, 1, 0.15f), "circle");
    auto* remaining = Rect(*ring, "AdRemaining", kStretch, {0, 0}, {0, 0});
    overlays.advertRing = Image(*remaining, palette::kButtonOrange, "circle");
    overlays.advertRing->fillMethod = engine::FillMethod::Radial360;
    // Drawn over both discs in the backdrop's colour, this leaves a band (200 - 150) / 2 = 25
    // wide.
    auto* hole = Rect(*ring, "AdRingHole", kCenter, {0, 0}, {150, 150});
    Image(*hole, kAdBackdrop, "circle");
    overlays.advertCountdown = Label(*hole, "AdCountdown", "", 80, Color::White());
    overlays.advertCaption =
        Label(*advert, "AdCaption", "", 44, Color(1, 1, 1, 0.8f), kBottom, {0, 150}, {800, 60}, false);

    auto* close = Rect(*advert, "AdCloseButton", kTopRight, {-100, -100}, {130, 130});
    Button(*close, palette::kSteelDark, "", "close", [ref] {
        if (ref) ref->CloseAdvert();
    });
    // The label's scene object is kept, not its text, because ShowAdvert only switches it on for
    // rewarded videos and off for other adverts.
    overlays.advertNoReward = &Label(*advert, "AdNoReward", "no reward", 32, Color(1, 1, 1, 0.6f), kTopRight,
                                     {-100, -190}, {220, 44}, false)
                                   ->sceneObject();
    advert->SetActive(false);
    overlays.advert = advert;
}

void BuildScreen(engine::SceneObject& root, ServiceOverlays& overlays, engine::Ref<ServiceOverlays> ref) {
    auto* screen = Rect(root, "ServicesScreen", kStretch, {0, 0}, {0, 0});
    Image(*screen, Color(0, 0, 0, 0.55f), "", true);
    auto* panel = Rect(*screen, "Panel", kCenter, {0, 20}, {940, 1580});
    Image(*panel, palette::kPanelLight, "panel", true);
    auto* plate = Rect(*panel, "TitleIcon", kTop, {-330, -105}, {110, 110});
    Image(*plate, palette::kButtonOrange, "circle");
    auto* icon = Rect(*plate, "Icon", kCenter, {0, 3}, {70, 70});
    overlays.screenIcon = Image(*icon, Color::White(), "icon/achievements");
    overlays.screenTitle =
        Label(*panel, "ServicesTitle", "", 68, palette::kTextDark, kTop, {55, -105}, {640, 100});
    // Build leaves each slot cleared, so the panel has no rows until ShowScreen fills them.
    for (int i = 0; i < kRowSlots; ++i)
        overlays.rows[static_cast<std::size_t>(i)] = ServiceRowSlot::Build(*panel, i, kRowsTop, kRowHeight);
    auto* closeScreen = Rect(*panel, "ServicesCloseButton", kBottom, {0, 110}, {420, 140});
    Button(
        *closeScreen, palette::kButtonBlue, "CLOSE", "",
        [ref] {
            if (ref) ref->CloseScreen();
        },
        56);
    screen->SetActive(false);
    overlays.screen = screen;
}

}  // namespace

void BuildServiceOverlays(engine::Scene& scene) {
    // Order 50 keeps these overlays below the loading overlay, which uses 100.
    auto* root = Root(scene, "ServiceOverlays", 50);
    auto* overlays = root->Add<ServiceOverlays>();
    engine::Ref<ServiceOverlays> ref(overlays);
    // Built first, so the advert and the service screen are drawn over the banner.
    BuildBanner(*root, *overlays);
    BuildAdvert(*root, *overlays, ref);
    BuildScreen(*root, *overlays, ref);
}

}  // namespace scene::ui
