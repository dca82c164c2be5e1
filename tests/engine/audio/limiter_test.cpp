// The limiter at the end of the mix: quiet sound passes exactly (only delayed), and nothing that leaves it
// is above the ceiling, whatever comes in; after a peak the gain comes back.
#include "engine/audio/limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;

std::vector<float> Sine(float amplitude, float hz, int frames) {
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[static_cast<std::size_t>(i)] =
            amplitude * std::sin(2 * std::numbers::pi_v<float> * hz * static_cast<float>(i) / kRate);
    return s;
}

float Peak(const std::vector<float>& s, std::size_t from = 0) {
    float p = 0;
    for (std::size_t i = from; i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

TEST(LimiterTest, CeilingIsOneDecibelUnderFullScale) {
    EXPECT_LE(engine::Limiter::DefaultCeiling(), std::pow(10.0f, -1.0f / 20.0f));
    EXPECT_GT(engine::Limiter::DefaultCeiling(), 0.88f);
}

TEST(LimiterTest, QuietSoundPassesUnchangedAfterTheLookahead) {
    engine::Limiter limiter(1, kRate, engine::Limiter::DefaultCeiling());
    const auto in = Sine(0.5f, 440, 4000);
    auto out = in;
    limiter.Process(out.data(), out.size());
    const std::size_t lag = limiter.lookahead();
    for (std::size_t i = 0; i < lag; ++i) ASSERT_EQ(out[i], 0.0f);
    for (std::size_t i = lag; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - lag]) << i;
    EXPECT_EQ(limiter.gain(), 1.0f);
}

TEST(LimiterTest, NothingLeavesAboveTheCeiling) {
    struct Case {
        const char* name;
        std::vector<float> in;
    };
    std::vector<float> spike(2000, 0.1f);
    spike[700] = 40.0f;  // one sample far over full scale, no warning
    std::vector<float> steps(6000, 0.0f);
    for (std::size_t i = 0; i < steps.size(); ++i) steps[i] = (i / 500) % 2 ? 3.0f : -0.2f;
    std::vector<float> bad = Sine(2.0f, 100, 3000);
    bad[10] = std::numeric_limits<float>::quiet_NaN();
    bad[20] = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"a loud sine", Sine(4.0f, 440, 8000)},
        {"a lone spike", spike},
        {"square steps", steps},
        {"a low boom", Sine(1.5f, 40, 20000)},
        {"not-a-number and infinity", bad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int channels : {1, 2}) {
            engine::Limiter limiter(channels, kRate, engine::Limiter::DefaultCeiling());
            std::vector<float> out;
            for (float x : c.in)
                for (int ch = 0; ch < channels; ++ch) out.push_back(ch == 0 ? x : -0.5f * x);
            // Uneven blocks, as a sound card asks for them.
            for (std::size_t at = 0, n = 1; at < out.size() / channels; at += n, n = n * 3 % 700 + 1)
                limiter.Process(out.data() + at * channels, std::min(n, out.size() / channels - at));
            EXPECT_LE(Peak(out), engine::Limiter::DefaultCeiling());
            for (float y : out) ASSERT_TRUE(std::isfinite(y));
        }
    }
}

TEST(LimiterTest, TheGainRampsDownBeforeAPeakAndRecoversAfter) {
    engine::Limiter limiter(1, kRate, 0.5f, 64, 0.05f);
    std::vector<float> s(kRate, 0.25f);
    s[1000] = 1.0f;  // needs a gain of 0.5
    std::vector<float> gains;
    for (float& x : s) {
        limiter.Process(&x, 1);
        gains.push_back(limiter.gain());
    }
    // The peak leaves 64 frames after it came in, at exactly the gain it needs...
    EXPECT_NEAR(s[1064], 0.5f, 1e-5f);
    // ...reached in a ramp, not a jump: no frame-to-frame fall of more than 1/64 of the way.
    for (std::size_t i = 1001; i < 1064; ++i) EXPECT_LE(gains[i - 1] - gains[i], 0.5f / 64 + 1e-5f) << i;
    EXPECT_GT(gains[1063], 0.49f);
    // A second later it is back to (almost) nothing done.
    EXPECT_GT(gains.back(), 0.99f);
}

}  // namespace
