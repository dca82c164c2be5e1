// The screens: the loading overlay of the first scene and everything on the canvas of "GameScene".
#include "scene/screens/screens.h"

#include "scene/art/palette.h"
#include "scene/screens/hud_screen.h"
#include "scene/screens/service_overlays.h"
#include "scene/screens/ui_kit.h"
#include "ui/title/LoadBlock.h"

namespace scene {

using namespace scene::ui;

// Covers the first scene with a white background and a logo, and hands both to the LoadBlock
// behaviour; a second function fills the game scene's canvas by calling the HUD and service
// overlay builders in turn.
void BuildLoadingOverlay(engine::Scene& scene) {
    auto* root = Root(scene, "LoadingOverlay", 100);  // stays above the game scene's canvas
    auto* block = root->Add<LoadBlock>();
    auto* bg = Rect(*root, "Background", kStretch, {0, 0}, {0, 0});
    block->bg = Image(*bg, Color(1, 1, 1, 1), "", true);
    auto* logo = Rect(*root, "MakerLogo", kCenter, {0, -100}, {560, 560});
    Image(*logo, palette::kButtonOrange, "circle");
    // White over the orange disc leaves an orange rim (560 - 440) / 2 = 60 wide.
    auto* inner = Rect(*logo, "Inner", kCenter, {0, 0}, {440, 440});
    Image(*inner, Color(1, 1, 1, 1), "circle");
    auto* wheel = Rect(*inner, "Wheel", kCenter, {0, 40}, {220, 220});
    Image(*wheel, palette::kTextDark, "ring");
    Label(*logo, "Studio", "PEBBLE CART", 58, palette::kTextDark, kBottom, {0, 120}, {440, 70});
    Label(*logo, "Works", "works", 40, palette::kButtonOrange, kBottom, {0, 70}, {440, 50}, false);
    // The disc, wheel and both captions are children of this rect, so moving or scaling it carries
    // the whole logo.
    block->quibbet = logo->Get<engine::UIRect>();
}

void BuildScreens(engine::Scene& scene) {
    BuildHud(scene);
    BuildServiceOverlays(scene);
}

}  // namespace scene
