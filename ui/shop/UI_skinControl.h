// UI_skinControl: the skin shop screen. Raises a full-screen curtain, slides the list, the return control
// and the coin display in from the edges, and hands the screen to the 3D preview; hiding plays it back.
// A show or hide asked for while one of them runs is kept and played once the running one has finished:
// the last request wins.
#pragma once
#include "engine/core/core.h"

namespace engine {
class UIImage;
class UIRect;
}  // namespace engine
class SkinControl;

class UI_skinControl : public engine::Behaviour {
public:
    SkinControl* skincontrol = nullptr;
    engine::UIImage* skinCurtain = nullptr;
    engine::UIRect* skinList = nullptr;
    engine::UIRect* returnButton = nullptr;
    engine::UIRect* coins = nullptr;

private:
    engine::Vec2 skinlistDesignerPos{0, 0};
    engine::Vec2 returnButtonDesignerPos{0, 0};
    engine::Vec2 coinsDesignerPos{0, 0};
    engine::Color initcurtaincolor{0, 0, 0, 1};

public:
    static inline UI_skinControl* _instance = nullptr;
    bool isSeen = false;

    static constexpr float kListHiddenY = -250;
    static constexpr float kTopHiddenY = 120;
    static constexpr float kSlideSeconds = 0.3f;

    void Awake() override;
    void OnDestroy() override;

    void Init();
    void Show();
    void Hide();

    bool onAnim() const { return isOnAnim; }

private:
    enum class Request { None, Show, Hide };
    // The frame after a slide has ended, plays the request that came during it, if it changes anything.
    engine::Routine PlayPendingRequest();
    void SlideEnded();

    bool isOnAnim = false;
    Request pending_ = Request::None;
    // The curtain's running raise or withdrawal: a show may start while the last hide's curtain is still
    // withdrawing (isOnAnim is clear by then), and only the newer tween may move the curtain.
    engine::Tween curtainTween_;
};
