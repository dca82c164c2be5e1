// Limiter: a delay line of samples and of the gain each of them needs; the gain now is the lowest of the
// straight-line ramps towards the needs ahead, so it never has to jump.
#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Limiter::DefaultCeiling() {
    // A hair under -1 dBFS, so rounding to 16 bits cannot land above it.
    return std::pow(10.0f, -1.0f / 20.0f) * 0.998f;
}

Limiter::Limiter(int channels, int sampleRate, float ceiling, std::size_t lookaheadFrames,
                 float releaseSeconds)
    : channels_(std::max(1, channels)),
      ceiling_(std::clamp(ceiling, 0.0f, 1.0f)),
      lookahead_(std::max<std::size_t>(1, lookaheadFrames)) {
    const float frames = std::max(1.0f, releaseSeconds * static_cast<float>(std::max(1, sampleRate)));
    release_ = 1.0f - std::exp(-1.0f / frames);
    delay_.assign(lookahead_ * static_cast<std::size_t>(channels_), 0.0f);
    need_.assign(lookahead_, 1.0f);
}

void Limiter::Reset() {
    std::fill(delay_.begin(), delay_.end(), 0.0f);
    std::fill(need_.begin(), need_.end(), 1.0f);
    head_ = 0;
    limited_ = 0;
    gain_ = 1;
}

void Limiter::Process(float* samples, std::size_t frames) {
    const auto ch = static_cast<std::size_t>(channels_);
    const float n = static_cast<float>(lookahead_);
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * ch;
        float peak = 0;
        for (std::size_t c = 0; c < ch; ++c) {
            const float x = frame[c];
            peak = std::max(peak, std::isfinite(x) ? std::fabs(x) : 0.0f);
        }
        // Swap the new frame into the ring; the oldest comes out now, with the gain it needs.
        const std::size_t h = head_;
        float* slot = &delay_[h * ch];
        for (std::size_t c = 0; c < ch; ++c) {
            const float x = std::isfinite(frame[c]) ? frame[c] : 0.0f;
            frame[c] = slot[c];
            slot[c] = x;
        }
        const float outNeed = need_[h];
        if (outNeed < 1.0f) --limited_;
        need_[h] = peak > ceiling_ ? ceiling_ / peak : 1.0f;
        if (need_[h] < 1.0f) ++limited_;
        head_ = (h + 1) % lookahead_;

        // The frame k places behind the outgoing one leaves in k frames; its need allows
        // need + (1 - need) * k / n now: a ramp that arrives at the need exactly on time.
        float allowed = outNeed;
        if (limited_ > 0) {
            for (std::size_t k = 1; k <= lookahead_; ++k) {
                const float need = need_[(h + k) % lookahead_];
                if (need < 1.0f)
                    allowed = std::min(allowed, need + (1.0f - need) * static_cast<float>(k) / n);
            }
        }
        gain_ = std::min(allowed, gain_ + (1.0f - gain_) * release_);
        for (std::size_t c = 0; c < ch; ++c) {
            const float y = frame[c] * gain_;
            frame[c] = std::clamp(y, -ceiling_, ceiling_);  // the ramp already holds it; rounding aside
        }
    }
}

}  // namespace engine
