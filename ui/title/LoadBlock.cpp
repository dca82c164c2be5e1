// LoadBlock: logo in, background load of the game scene, a one-second hold, then the exit tweens.
#include "ui/title/LoadBlock.h"

#include <memory>

#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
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
        engine::ui::TweenAnchorPosY(*quibbet, kLogoOutY, kLogoSeconds)
            .SetEase(engine::Ease::InOutExpo)
            .OnComplete([self] { engine::Destroy(self.get()); });
    } else {
        engine::Destroy(&sceneObject());
    }
    if (bg) engine::ui::TweenColor(*bg, engine::Color(1, 1, 1, 0), kBackgroundFadeSeconds);
}
