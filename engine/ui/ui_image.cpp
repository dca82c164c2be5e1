// UIImage: the fill amount is kept within 0..1.
#include "engine/ui/ui_image.h"

#include <cmath>

namespace engine {

void UIImage::SetFillAmount(float amount) {
    if (std::isnan(amount)) amount = 0;
    fillAmount_ = amount < 0 ? 0 : (amount > 1 ? 1 : amount);
}

}  // namespace engine
