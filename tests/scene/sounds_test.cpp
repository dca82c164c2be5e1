// The synthesised clips: each one is really a sound (not silence), leaves headroom for the mix, and ends
// without a click; the loops join their end to their start as smoothly as any two neighbouring samples.
#include "scene/audio/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

int Peak(const std::vector<std::int16_t>& s) {
    int p = 0;
    for (auto x : s) p = std::max(p, std::abs(static_cast<int>(x)));
    return p;
}

// The largest step between neighbouring samples.
int LargestStep(const std::vector<std::int16_t>& s) {
    int step = 0;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

TEST(SoundsTest, EveryOneShotIsHeardLeavesHeadroomAndEndsQuietly) {
    struct Case {
        const char* name;
        engine::AudioClipPtr (*clip)();
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"crash", scene::sounds::Crash, 0.5f, 1.5f},
        {"smash", scene::sounds::Smash, 0.1f, 0.6f},
        {"explosion", scene::sounds::Explosion, 0.6f, 2.0f},
        {"boost start", scene::sounds::BoostStart, 0.3f, 1.2f},
        {"boost end", scene::sounds::BoostEnd, 0.2f, 1.0f},
        {"record", scene::sounds::Record, 0.4f, 1.5f},
        {"purchase", scene::sounds::Purchase, 0.2f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::AudioClipPtr clip = c.clip();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip, c.clip()) << "made once";
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        const auto& s = clip->samples();
        ASSERT_EQ(s.size(), clip->frames());
        EXPECT_GT(Peak(s), 32767 / 4) << "heard";
        EXPECT_LE(Peak(s), static_cast<int>(0.8f * 32767)) << "room left for the rest of the mix";
        EXPECT_LE(std::abs(s.back()), 40) << "no click at the end";
        // The first tenth of a second carries sound: the hit is where the event is.
        const std::vector<std::int16_t> head(s.begin(), s.begin() + 4410);
        EXPECT_GT(Peak(head), 32767 / 20);
    }
}

TEST(SoundsTest, TheLoopsJoinTheirEndToTheirStartWithoutAClick) {
    for (auto* make : {scene::sounds::BrakeLoop, scene::sounds::JuggernautLoop}) {
        const engine::AudioClipPtr clip = make();
        SCOPED_TRACE(clip->name());
        EXPECT_NEAR(clip->length(), 1.0f, 1e-3f);
        const auto& s = clip->samples();
        EXPECT_GT(Peak(s), 32767 / 4);
        const int seam = std::abs(s.front() - s.back());
        EXPECT_LE(seam, LargestStep(s)) << "the seam is no bigger a step than the clip takes anyway";
    }
}

// FNV-1a over the samples' bytes.
std::uint64_t Hash(const std::vector<std::int16_t>& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int16_t x : s) {
        const auto u = static_cast<std::uint16_t>(x);
        for (int b = 0; b < 2; ++b) {
            h ^= (u >> (8 * b)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// The interface and fever sounds are made when first read: their length is known before (the null device
// times voices by it), and what is made is sample for sample what the game plays.
TEST(SoundsTest, TheShortClipsKnowTheirLengthAndAreMadeSampleForSampleAsBefore) {
    struct Case {
        const char* name;
        engine::AudioClipPtr (*clip)();
        std::size_t frames;
        std::uint64_t hash;
    };
    const Case cases[] = {
        // Frames and sample hashes of the clips as they were made at start.
        {"coin", scene::sounds::Coin, 18522, 5844058312304244461ull},
        {"button", scene::sounds::Button, 11025, 12227244903858457522ull},
        {"denied", scene::sounds::Denied, 10584, 4867562983697515542ull},
        {"fever", scene::sounds::Fever, 26460, 2517972545050347996ull},
        {"fever eat", scene::sounds::FeverEat, 13230, 14363433389774049060ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::AudioClipPtr clip = c.clip();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_EQ(clip, c.clip()) << "made once";
        EXPECT_EQ(clip->frames(), c.frames);
        EXPECT_EQ(Hash(clip->samples()), c.hash);
    }
}

}  // namespace
