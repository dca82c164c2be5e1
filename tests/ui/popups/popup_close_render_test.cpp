// The real pause, quit and more-games popups rendered (SDL's offscreen driver: EGL and llvmpipe) on every
// frame of their close: whatever is drawn over the dimmer stays inside the shrinking panel, so no label
// floats at full size once the panel has shrunk to nothing. Skips when no GL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/gl_renderer.h"
#include "engine/ui/ui.h"
#include "engine/window/sdl_window.h"
#include "scene/screens/popup_templates.h"
#include "tests/engine/gfx/offscreen_gl_test.h"
#include "ui/popups/UI_moreGamesPopup.h"
#include "ui/popups/UI_pauseGamePopup.h"
#include "ui/popups/UI_quitGamePopup.h"

namespace {

struct PixelBox {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};

class PopupCloseRenderTest : public gfxtest::OffscreenGlTest {
protected:
    // Pixels (origin bottom-left) that differ from the corner, which shows only the background under the
    // full-screen dimmer.
    PixelBox Drawn() const {
        auto at = [&](int x, int y) {
            return &pixels[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
        };
        const unsigned char* corner = at(2, 2);
        PixelBox b;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = at(x, y);
                if (std::abs(p[0] - corner[0]) + std::abs(p[1] - corner[1]) + std::abs(p[2] - corner[2]) < 24)
                    continue;
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
        }
        return b;
    }
};

TEST_F(PopupCloseRenderTest, NothingIsDrawnOutsideTheShrinkingPanel) {
    struct Case {
        const char* what;
        engine::Template (*make)();
        std::function<void(engine::SceneObject&)> close;
    };
    const Case cases[] = {
        {"quit popup, STAY", &scene::ui::QuitPopupTemplate,
         [](engine::SceneObject& o) { o.Get<UI_quitGamePopup>()->OffPopup(); }},
        {"pause popup, RESUME", &scene::ui::PausePopupTemplate,
         [](engine::SceneObject& o) { o.Get<UI_pauseGamePopup>()->OffPopup(); }},
        {"more-games popup, LATER", &scene::ui::MoreGamesPopupTemplate,
         [](engine::SceneObject& o) { o.Get<UI_moreGamesPopup>()->Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Ref<engine::SceneObject> popup(scene->Spawn(c.make()));
        ASSERT_TRUE(popup);
        engine::Ref<engine::SceneObject> frame(popup->FindChild("Frame"));
        ASSERT_TRUE(frame);
        for (int i = 0; i < 25; ++i) Draw();  // fully open
        ASSERT_FALSE(Drawn().empty()) << "the open popup is drawn";

        c.close(*popup);
        for (int i = 0; i < 20; ++i) {  // the close takes 0.3 s; 20 frames reach past it
            engine::UIWorldRect panel;
            const bool live = frame && !frame->isDestroyed();
            if (live) panel = canvas->CanvasToScreen(frame->Get<engine::UIRect>()->worldRect());
            Draw();
            const PixelBox drawn = Drawn();
            if (!live || panel.max.x - panel.min.x < 1) {
                EXPECT_TRUE(drawn.empty())
                    << "frame " << i << ": something drawn at " << drawn.x0 << "," << drawn.y0 << " .. "
                    << drawn.x1 << "," << drawn.y1 << " with the panel gone";
            } else {
                // The panel's soft shadow reaches a few pixels past its rect.
                const float m = 24;
                EXPECT_GE(drawn.x0, panel.min.x - m) << "frame " << i;
                EXPECT_LE(drawn.x1, panel.max.x + m) << "frame " << i;
                EXPECT_GE(drawn.y0, panel.min.y - m) << "frame " << i;
                EXPECT_LE(drawn.y1, panel.max.y + m) << "frame " << i;
            }
        }
        for (int i = 0; i < 5; ++i) Draw();
        EXPECT_FALSE(popup) << "the popup removes itself";
    }
}

}  // namespace
