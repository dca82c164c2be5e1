// engine::Limiter: the last stage of the mix. A look-ahead peak limiter on interleaved float frames: the
// gain starts to fall a few milliseconds before a peak, in a straight line, so that it reaches exactly the
// gain the peak needs when the peak leaves the delay line; it recovers slowly afterwards. No sample that
// leaves it is above the ceiling, whatever comes in. Quiet sound passes through unchanged (gain 1).
#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Limiter {
public:
    // ceiling: the highest absolute sample value out (0..1); lookahead in frames; release in seconds.
    Limiter(int channels, int sampleRate, float ceiling, std::size_t lookaheadFrames = 96,
            float releaseSeconds = 0.12f);

    // Processes frames in place (channels interleaved). Output lags input by lookahead() frames.
    void Process(float* samples, std::size_t frames);
    void Reset();

    float ceiling() const { return ceiling_; }
    std::size_t lookahead() const { return lookahead_; }
    float gain() const { return gain_; }

    // -1 dBFS, the ceiling the game's mix is held under.
    static float DefaultCeiling();

private:
    int channels_;
    float ceiling_;
    std::size_t lookahead_;
    float release_;             // per-frame recovery factor towards a gain of 1
    std::vector<float> delay_;  // lookahead frames of samples, a ring
    std::vector<float> need_;   // the gain each delayed frame needs, same ring
    std::size_t head_ = 0;
    std::size_t limited_ = 0;  // entries of need_ below 1: none means nothing to look for
    float gain_ = 1;
};

}  // namespace engine
