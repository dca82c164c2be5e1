// The skin shop screen's show and hide: curtain, slides, and the hand-over to the preview.
#include "ui/shop/UI_skinControl.h"

#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_tween.h"
#include "services/SoundControl.h"
#include "ui/hud/UIControl.h"
#include "ui/shop/SkinControl.h"
#include "ui/shop/UI_SkinSelectorItem.h"
#include "ui/shop/UI_skinRotator.h"
#include "ui/title/UI_titleControl.h"

namespace {

engine::UIRect* RectOf(engine::UIImage* image) {
    return image ? image->sceneObject().Get<engine::UIRect>() : nullptr;
}

}  // namespace

void UI_skinControl::Awake() {
    _instance = this;
    Init();
}

void UI_skinControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void UI_skinControl::Init() {
    if (skinCurtain) {
        if (auto* rotator = skinCurtain->sceneObject().Get<UI_skinRotator>())
            rotator->_skincontrol = skincontrol;
        initcurtaincolor = skinCurtain->color;
    }
    sceneObject().SetActive(false);
    if (skinList) skinlistDesignerPos = skinList->anchoredPosition;
    if (returnButton) returnButtonDesignerPos = returnButton->anchoredPosition;
    if (coins) coinsDesignerPos = coins->anchoredPosition;
    if (skinList) skinList->anchoredPosition = {skinlistDesignerPos.x, kListHiddenY};
    if (returnButton) returnButton->anchoredPosition = {returnButtonDesignerPos.x, kTopHiddenY};
    if (coins) coins->anchoredPosition = {coinsDesignerPos.x, kTopHiddenY};
}

void UI_skinControl::Show() {
    if (isOnAnim) {
        pending_ = Request::Show;
        return;
    }
    isOnAnim = true;
    sceneObject().SetActive(true);
    if (UIControl* hud = UIControl::_instance) hud->RefreshUserCoin();
    // Coins earned since the last visit bring prices into reach: the cards are drawn from today's count.
    UI_SkinSelectorItem::RefreshList();

    engine::Ref<UI_skinControl> self(this);
    if (engine::UIRect* curtain = RectOf(skinCurtain)) {
        curtain->pivot = {0.5f, 0};
        curtainTween_.Kill();
        curtainTween_ = engine::ui::TweenScaleY(*curtain, 1, kSlideSeconds).OnComplete([self] {
            UI_skinControl* shop = self.get();
            if (!shop) return;
            if (shop->skincontrol) shop->skincontrol->Show();
            // The curtain stays over the screen, invisible, as the preview's drag surface.
            const engine::Color c = shop->initcurtaincolor;
            if (shop->skinCurtain) shop->skinCurtain->color = engine::Color(c.r, c.g, c.b, 0);
        });
    } else if (skincontrol) {
        skincontrol->Show();
    }

    auto shown = [self] {
        if (UI_skinControl* shop = self.get()) {
            shop->isSeen = true;
            shop->SlideEnded();
        }
    };
    if (skinList)
        engine::ui::TweenAnchorPos(*skinList, skinlistDesignerPos, kSlideSeconds)
            .SetEase(engine::Ease::InOutExpo);
    if (returnButton)
        engine::ui::TweenAnchorPos(*returnButton, returnButtonDesignerPos, kSlideSeconds)
            .SetEase(engine::Ease::InOutExpo);
    if (coins)
        engine::ui::TweenAnchorPos(*coins, coinsDesignerPos, kSlideSeconds)
            .SetEase(engine::Ease::InOutExpo)
            .OnComplete(shown);
    else
        shown();
}

void UI_skinControl::Hide() {
    if (isOnAnim) {
        pending_ = Request::Hide;
        return;
    }
    isOnAnim = true;
    if (SoundControl* sound = SoundControl::_instance) sound->PlayUISound(UISounds::BUTTON);

    engine::Ref<UI_skinControl> self(this);
    auto withdrawCurtain = [self] {
        UI_skinControl* shop = self.get();
        if (!shop) return;
        if (shop->skinCurtain) shop->skinCurtain->color = shop->initcurtaincolor;
        if (UIControl* hud = UIControl::_instance)
            if (engine::SceneObject* ingame = hud->ingameUI.get()) ingame->SetActive(true);
        if (engine::UIRect* curtain = RectOf(shop->skinCurtain)) {
            curtain->pivot = {0.5f, 1};
            shop->curtainTween_.Kill();
            shop->curtainTween_ = engine::ui::TweenScaleY(*curtain, 0, kSlideSeconds);
        }
    };
    if (skincontrol)
        skincontrol->Hide(withdrawCurtain);
    else
        withdrawCurtain();

    auto hidden = [self] {
        if (UI_skinControl* shop = self.get()) {
            shop->isSeen = false;
            shop->SlideEnded();
        }
    };
    if (skinList)
        engine::ui::TweenAnchorPos(*skinList, {skinlistDesignerPos.x, kListHiddenY}, kSlideSeconds)
            .SetEase(engine::Ease::InOutExpo);
    if (returnButton)
        engine::ui::TweenAnchorPos(*returnButton, {returnButtonDesignerPos.x, kTopHiddenY}, kSlideSeconds)
            .SetEase(engine::Ease::InOutExpo);
    if (coins)
        engine::ui::TweenAnchorPos(*coins, {coinsDesignerPos.x, kTopHiddenY}, kSlideSeconds)
            .SetEase(engine::Ease::InOutExpo)
            .OnComplete(hidden);
    else
        hidden();

    if (UIControl* hud = UIControl::_instance)
        if (engine::SceneObject* title = hud->maintitle.get())
            if (auto* control = title->Get<UI_titleControl>()) control->Show();
}

void UI_skinControl::SlideEnded() {
    isOnAnim = false;
    // A frame later: the curtain's own completion (which hands over to the preview) ends in the same frame
    // as the slide, and the next slide must start from where that left things.
    if (pending_ != Request::None) StartRoutine(PlayPendingRequest());
}

engine::Routine UI_skinControl::PlayPendingRequest() {
    co_await engine::NextFrame{};
    const Request request = pending_;
    pending_ = Request::None;
    // Through the HUD when there is one, so the title and the HUD group follow as for a fresh request (a
    // hide that ended meanwhile has switched the HUD group back on).
    UIControl* hud = UIControl::_instance;
    if (request == Request::Hide && isSeen) {
        if (hud) {
            hud->HideSkinUI();
        } else {
            Hide();
        }
    }
    if (request == Request::Show && !isSeen) {
        if (hud) {
            hud->ShowSkinUI();
        } else {
            Show();
        }
    }
}
