// engine::UIImage: a coloured rectangle, shape or sprite on a UIRect, with an optional fill (the fever
// gauge, countdown gauges) and a raycast-target flag (an image takes pointers unless told not to; an
// invisible one still does, e.g. a fully transparent drag surface).
#pragma once
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {

enum class FillMethod {
    None,        // the whole image is drawn
    Horizontal,  // filled from the left edge
    Vertical,    // filled from the bottom edge
    Radial360,   // filled clockwise from the top
};

class UIImage : public Behaviour {
public:
    Color color = Color::White();
    // What to draw: "" is a plain rectangle; other ids name a shape or sprite the renderer knows
    // (docs/ui.md lists the built-in shapes).
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    bool raycastTarget = true;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1 (NaN reads 0).
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
