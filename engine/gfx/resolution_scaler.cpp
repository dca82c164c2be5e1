// ResolutionScaler: a window average with a slow way up, so a scale does not flicker between two steps.
#include "engine/gfx/resolution_scaler.h"

#include <cmath>

namespace engine {

void ResolutionScaler::Report(double workSeconds, double budgetSeconds) {
    if (!(workSeconds > 0) || !std::isfinite(workSeconds) || !(budgetSeconds > 0) ||
        !std::isfinite(budgetSeconds))
        return;
    sum_ += workSeconds;
    ++counted_;
    ++sinceChange_;
    if (holdOff_ > 0) --holdOff_;
    if (counted_ < kWindow) return;
    const double share = sum_ / counted_ / budgetSeconds;
    sum_ = 0;
    counted_ = 0;
    if (lowered_ > 0) {
        const bool paid = share < lowered_ * (1 - kMinGain);
        lowered_ = 0;
        if (!paid) {
            Change(step_ - 1);
            holdOff_ = kHoldOff;
            return;
        }
    }
    const int last = static_cast<int>(kSteps.size()) - 1;
    if (share > kLower && step_ < last && holdOff_ == 0) {
        Change(step_ + 1);
        lowered_ = share;
    } else if (step_ > 0 && sinceChange_ >= kRiseWait) {
        const double grow = kSteps[static_cast<std::size_t>(step_ - 1)] / scale();
        if (share * grow * grow < kRaise) Change(step_ - 1);
    }
}

void ResolutionScaler::Change(int step) {
    step_ = step;
    sinceChange_ = 0;
}

void ResolutionScaler::Reset() {
    step_ = 0;
    sum_ = 0;
    counted_ = 0;
    sinceChange_ = 0;
    lowered_ = 0;
    holdOff_ = 0;
}

}  // namespace engine
