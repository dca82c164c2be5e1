// UI_titleControl: the title's hidden layout and its staggered show and hide slides (unscaled time).
#include "ui/title/UI_titleControl.h"

#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_tween.h"

namespace {
// Null when no blinder is assigned; Hide then has no fade to wait for and switches the title off
// at once.
engine::UIImage* BlinderImage(engine::UIRect* blinder) {
    return blinder ? blinder->sceneObject().Get<engine::UIImage>() : nullptr;
}
}  // namespace

void UI_titleControl::Awake() {
    Init();
}

// Awake has already run Init, so the slides start from the hidden layout and have their targets
// stored.
void UI_titleControl::Start() {
    Show();
}

// Must run while the elements still stand where the scene placed them: those positions become the
// targets of Show. Run again on the hidden layout, it would store y 500 as the title's resting
// place.
void UI_titleControl::Init() {
    if (titleImage) titleDesignerPosition = titleImage->anchoredPosition;
    if (taptostart) taptostartDesignerPosition = taptostart->anchoredPosition;
    if (titleImage) titleImage->anchoredPosition = {titleDesignerPosition.x, kTitleHiddenY};
    if (taptostart) taptostart->anchoredPosition = {taptostartDesignerPosition.x, kTapHiddenY};
    if (engine::UIImage* image = BlinderImage(blinder)) image->color = kBlinderHidden;
    for (engine::UIRect* button : bottomButtons) {
        // No position is stored for the buttons: x is set to 0 here, and the slides change only y,
        // between -500 and 0.
        if (button) button->anchoredPosition = {0, kButtonHiddenY};
    }
}

void UI_titleControl::Show() {
    // Without this a Hide still fading would switch the title off again right after it came back.
    hideFade.Kill();
    sceneObject().SetActive(true);
    // Hide's completion switches off both objects, so both have to be switched on again.
    if (blinder) blinder->sceneObject().SetActive(true);
    if (engine::UIImage* image = BlinderImage(blinder))
        engine::ui::TweenColor(*image, kBlinderShown, kBlinderSeconds);
    if (titleImage)
        engine::ui::TweenAnchorPos(*titleImage, titleDesignerPosition, kSlideSeconds)
            .SetEase(engine::Ease::OutBounce);
    if (taptostart)
        engine::ui::TweenAnchorPos(*taptostart, taptostartDesignerPosition, kSlideSeconds)
            .SetEase(engine::Ease::InOutExpo)
            .SetDelay(kTapDelay);
    for (std::size_t i = 0; i < bottomButtons.size(); ++i) {
        if (!bottomButtons[i]) continue;
        // The delay follows the slot in the list, and an empty slot keeps its share: the button at
        // index 2 starts after 0.1 s and arrives at 0.4 s, even if index 1 is null.
        engine::ui::TweenAnchorPosY(*bottomButtons[i], 0, kButtonSeconds)
            .SetEase(engine::Ease::InOutExpo)
            .SetDelay(kButtonStagger * static_cast<float>(i));
    }
}

void UI_titleControl::Hide() {
    if (engine::UIImage* image = BlinderImage(blinder)) {
        // The callback runs when the fade ends, by which time either object may have been
        // destroyed, so it holds Refs and checks each one separately.
        engine::Ref<engine::SceneObject> blinderObject(&blinder->sceneObject());
        engine::Ref<engine::SceneObject> titleObject(&sceneObject());
        hideFade = engine::ui::TweenColor(*image, kBlinderHidden, kBlinderSeconds);
        hideFade.OnComplete([blinderObject, titleObject] {
            if (engine::SceneObject* b = blinderObject.get()) b->SetActive(false);
            if (engine::SceneObject* t = titleObject.get()) t->SetActive(false);
        });
    } else {
        sceneObject().SetActive(false);
    }
    if (titleImage)
        engine::ui::TweenAnchorPos(*titleImage, {titleDesignerPosition.x, kTitleHiddenY}, kSlideSeconds)
            .SetEase(engine::Ease::InOutExpo);
    if (taptostart)
        engine::ui::TweenAnchorPos(*taptostart, {taptostartDesignerPosition.x, kTapHiddenY}, kSlideSeconds)
            .SetEase(engine::Ease::InOutExpo);
    for (std::size_t i = 0; i < bottomButtons.size(); ++i) {
        if (!bottomButtons[i]) continue;
        engine::ui::TweenAnchorPosY(*bottomButtons[i], kButtonHiddenY, kButtonSeconds)
            .SetEase(engine::Ease::InOutExpo)
            .SetDelay(kButtonStagger * static_cast<float>(i));
    }
}
