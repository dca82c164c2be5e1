// ResolutionScaler: a window's slow frames with a slow way up, so a scale does not flicker between two steps.
#include "engine/gfx/resolution_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ResolutionScaler::Report(double workSeconds, double budgetSeconds) {
    if (!(workSeconds > 0) || !std::isfinite(workSeconds) || !(budgetSeconds > 0) ||
        !std::isfinite(budgetSeconds))
        return;
    shares_[static_cast<std::size_t>(counted_++)] = workSeconds / budgetSeconds;
    ++sinceChange_;
    if (holdOff_ > 0) --holdOff_;
    if (counted_ < kWindow) return;
    const double share = WindowShare();
    counted_ = 0;
    if (lowered_ > 0) {
        const bool paid = share < lowered_ * (1 - kMinGain);
        if (paid) Learn(kSteps[static_cast<std::size_t>(from_)], lowered_, scale(), share);
        lowered_ = 0;
        if (!paid) {
            Change(from_);
            holdOff_ = kHoldOff;
            return;
        }
    }
    const int last = static_cast<int>(kSteps.size()) - 1;
    if (share > kLower && step_ < last && holdOff_ == 0) {
        // Where the pixels alone would bring the frame to kAim; the fixed part of a frame makes the real
        // need larger, which the next window finds.
        const double wanted = scale() * std::sqrt(kAim / share);
        int step = step_ + 1;
        while (step < last && kSteps[static_cast<std::size_t>(step)] > wanted) ++step;
        lowered_ = share;
        from_ = step_;
        Change(step);
    } else if (step_ > 0 && sinceChange_ >= kRiseWait) {
        if (share * Growth(scale(), kSteps[static_cast<std::size_t>(step_ - 1)]) < kRaise) Change(step_ - 1);
    }
}

// A frame as a fixed part F and pixels P * s² (shares at full scale): two windows at two scales give both.
// A negative fixed part (a noisy pair) counts as all pixels, the cautious way up.
void ResolutionScaler::Learn(double fromScale, double fromShare, double toScale, double toShare) {
    const double span = fromScale * fromScale - toScale * toScale;
    if (!(span > 0)) return;
    const double pixels = (fromShare - toShare) / span;
    const double full = toShare + pixels * (1 - toScale * toScale);
    if (!(pixels > 0) || !(full > 0)) return;
    pixelShare_ = std::min(1.0, pixels / full);
}

double ResolutionScaler::Growth(double from, double to) const {
    const double fixed = 1 - pixelShare_;
    return (fixed + pixelShare_ * to * to) / (fixed + pixelShare_ * from * from);
}

double ResolutionScaler::WindowShare() {
    auto judged = shares_.begin() + kJudged;
    std::nth_element(shares_.begin(), judged, shares_.end());
    return *judged;
}

void ResolutionScaler::Change(int step) {
    step_ = step;
    sinceChange_ = 0;
}

void ResolutionScaler::Reset() {
    step_ = 0;
    counted_ = 0;
    sinceChange_ = 0;
    lowered_ = 0;
    from_ = 0;
    holdOff_ = 0;
    pixelShare_ = 1;
}

}  // namespace engine
