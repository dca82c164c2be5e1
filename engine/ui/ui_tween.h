// UI tween helpers on engine::TweenTo. They run on unscaled time by default (UI keeps animating while the
// game's time scale is 0 or 0.1); chain .SetUnscaled(false) for scaled time. Each tween targets the
// element's scene object and dies with it; the from-value is read when the tween starts (after a delay).
//   engine::ui::TweenAnchorPosY(*gaugeFrame, 404, 0.3f).SetEase(engine::Ease::OutBounce);
#pragma once
#include "engine/core/math.h"
#include "engine/core/tween.h"

namespace engine {
class Node;
class UIRect;
class UIImage;
class UIText;
}  // namespace engine

namespace engine::ui {

Tween TweenAnchorPos(UIRect& rect, Vec2 to, float duration);
Tween TweenAnchorPosX(UIRect& rect, float x, float duration);
Tween TweenAnchorPosY(UIRect& rect, float y, float duration);
Tween TweenPivot(UIRect& rect, Vec2 to, float duration);
// Node scale (a UI element's scale is its Node's localScale).
Tween TweenScale(Node& node, Vec3 to, float duration);
Tween TweenScale(Node& node, float uniform, float duration);
Tween TweenScaleY(Node& node, float y, float duration);  // vertical scale only
Tween TweenScale(UIRect& rect, float uniform, float duration);
Tween TweenScaleY(UIRect& rect, float y, float duration);
Tween TweenColor(UIImage& image, Color to, float duration);
Tween TweenColor(UIText& text, Color to, float duration);
Tween TweenFillAmount(UIImage& image, float to, float duration);

}  // namespace engine::ui
