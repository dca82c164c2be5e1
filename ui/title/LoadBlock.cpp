// LoadBlock: logo in, background load of the game scene, a one-second hold, then the exit tweens.
#include "ui/title/LoadBlock.h"

#include <memory>
#include <vector>

#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_tween.h"

void LoadBlock::Awake() {
    sceneObject().KeepAcrossLoads();
}

void LoadBlock::Start() {
    if (!quibbet) {
        StartRoutine(checkScene());
        return;
    }
    engine::Ref<LoadBlock> self(this);
    engine::ui::TweenAnchorPosY(*quibbet, kLogoInY, kLogoSeconds)
        .SetEase(engine::Ease::InOutExpo)
        .OnComplete([self] {
            if (LoadBlock* block = self.get()) block->StartRoutine(block->checkScene());
        });
}

engine::Routine LoadBlock::checkScene() {
    std::shared_ptr<engine::SceneLoad> load = scene().LoadInBackground(kGameSceneName);
    while (!load->isDone) co_await engine::NextFrame{};
    // Real seconds: the game scene may change the time scale, the logo's hold should not stretch.
    co_await engine::WaitSecondsRealtime{kPauseSeconds};
    engine::Ref<engine::SceneObject> self(&sceneObject());
    if (quibbet) {
        FadeLogo();
        engine::ui::TweenAnchorPosY(*quibbet, kLogoOutY, kLogoSeconds)
            .SetEase(engine::Ease::InOutExpo)
            .OnComplete([self] { engine::Destroy(self.get()); });
    } else {
        engine::Destroy(&sceneObject());
    }
    if (bg) engine::ui::TweenColor(*bg, engine::Color(1, 1, 1, 0), kBackgroundFadeSeconds);
}

// The logo is opaque and drawn above the game scene: sliding out at full strength it would cross the
// title that is already in place under it. It fades out first, gone before it has slid half way.
void LoadBlock::FadeLogo() {
    std::vector<engine::UIImage*> images;
    std::vector<engine::UIText*> labels;
    quibbet->sceneObject().GetAllInChildren<engine::UIImage>(images, true);
    quibbet->sceneObject().GetAllInChildren<engine::UIText>(labels, true);
    for (engine::UIImage* image : images) {
        engine::Color clear = image->color;
        clear.a = 0;
        engine::ui::TweenColor(*image, clear, kLogoFadeSeconds);
    }
    for (engine::UIText* label : labels) {
        engine::Color clear = label->color;
        clear.a = 0;
        engine::ui::TweenColor(*label, clear, kLogoFadeSeconds);
    }
}
