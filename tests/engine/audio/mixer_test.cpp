// The game's mixer: a voice plays its clip exactly, volumes and pitch act, loops wrap, a pause holds, voices
// run out, and a pile of loud voices stays under -1 dBFS; the null device's capture goes through it too.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/null_audio_device.h"

namespace {

// Feeds the mixer clips whose samples can be worked out by hand and compares what it renders with
// that arithmetic. Clip wraps raw samples as mono, Ramp and Loud build on it, Render pulls a block
// and Peak measures it. Voice time moves only as frames are rendered, so the block sizes decide
// where a voice stands. Output leaves through the limiter, so sample-exact checks shift by its
// lookahead. The last test takes the same path through the null device's capture.
engine::AudioClipPtr Clip(std::vector<std::int16_t> s, int rate = 44100) {
    return std::make_shared<engine::AudioClip>("clip", std::move(s), rate, 1);
}

engine::AudioClipPtr Ramp(int frames) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
    // Neighbouring samples differ by one, so a slip of a single frame shows up, and staying below
    // 1000 keeps the ramp quiet enough for the limiter to leave it unchanged.
    for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 1000);
    return Clip(std::move(s));
}

engine::AudioClipPtr Loud(int frames, float hz) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
    // An amplitude of 32000 is close to the 16-bit maximum of 32767, so two such voices in step
    // already exceed full scale.
    for (int i = 0; i < frames; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(
            32000 * std::sin(2 * std::numbers::pi_v<float> * hz * static_cast<float>(i) / 44100));
    return Clip(std::move(s));
}

std::vector<std::int16_t> Render(engine::Mixer& m, std::size_t frames) {
    // Samples are interleaved by channel: 1000 stereo frames need 2000 entries.
    std::vector<std::int16_t> out(frames * static_cast<std::size_t>(m.channels()));
    m.Render(out.data(), frames);
    return out;
}

int Peak(const std::vector<std::int16_t>& s) {
    int p = 0;
    // Widened to int first, so that -32768 gives 32768, which 16 bits cannot hold.
    for (auto x : s) p = std::max(p, std::abs(static_cast<int>(x)));
    return p;
}

TEST(MixerTest, OneVoicePlaysItsClipExactlyFromItsFrame) {
    engine::Mixer m(44100, 2, 4);
    ASSERT_TRUE(m.Start(1, Ramp(5000), 250, 1.0f, false));
    const auto out = Render(m, 1000);
    const std::size_t lag = m.limiter().lookahead();
    for (std::size_t f = lag; f < 1000; ++f) {
        // The first audible frame, f = lag, is clip sample 250; at f = lag + 750 the ramp has
        // wrapped to 0.
        ASSERT_EQ(out[2 * f], static_cast<std::int16_t>((250 + f - lag) % 1000)) << f;
        ASSERT_EQ(out[2 * f + 1], out[2 * f]) << "mono reaches both channels";
    }
    // The position counts frames read from the clip, not frames heard: 250 + 1000 = 1250, with no
    // lookahead taken off.
    EXPECT_NEAR(m.Position(1), 1250.0 / 44100, 1e-9);
}

TEST(MixerTest, WhatCannotPlayIsRefused) {
    engine::Mixer m(44100, 1, 2);
    const auto clip = Ramp(100);
    EXPECT_FALSE(m.Start(1, nullptr, 0, 1, false));
    // The clip has frames 0 to 99, so 100 is the first start frame that must be refused.
    EXPECT_FALSE(m.Start(1, clip, 100, 1, false)) << "past the end";
    // Id 0 is reserved to mean no voice, which is also how the null device test below reads a
    // failed Play.
    EXPECT_FALSE(m.Start(0, clip, 0, 1, false)) << "no id";
    EXPECT_TRUE(m.Start(1, clip, 0, 1, true));
    EXPECT_TRUE(m.Start(2, clip, 0, 1, true));
    EXPECT_FALSE(m.Start(3, clip, 0, 1, true)) << "every voice busy";
    m.Stop(1);
    EXPECT_FALSE(m.Playing(1));
    EXPECT_TRUE(m.Start(3, clip, 0, 1, true)) << "a stopped voice frees its place";
    EXPECT_EQ(m.playingCount(), 2);
}

TEST(MixerTest, VoicesEndLoopsWrapAndPitchChangesTheSpeed) {
    struct Case {
        const char* name;
        bool loop;
        float pitch;
        int clipFrames;
        bool playingAfter1000;
        double positionAfter1000;  // seconds, -1 = over
    };
    // Positions follow from 1000 rendered frames times the pitch: the loop stands at 1000 - 600 =
    // 400, the octave up at 2000 of 3000, and the 1800-frame clip at double speed is over after
    // 900.
    const Case cases[] = {
        {"a one-shot runs out", false, 1.0f, 600, false, -1},
        {"a loop wraps", true, 1.0f, 600, true, 400.0 / 44100},
        {"an octave up plays twice as fast", false, 2.0f, 3000, true, 2000.0 / 44100},
        {"an octave down half as fast", false, 0.5f, 3000, true, 500.0 / 44100},
        {"twice as fast runs out in half the time", false, 2.0f, 1800, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Mixer m(44100, 1, 2);
        ASSERT_TRUE(m.Start(7, Ramp(c.clipFrames), 0, 1, c.loop));
        // Set before the first render, so the whole block runs at this pitch.
        m.SetPitch(7, c.pitch);
        Render(m, 1000);
        EXPECT_EQ(m.Playing(7), c.playingAfter1000);
        EXPECT_NEAR(m.Position(7), c.positionAfter1000, 1e-9);
    }
}

TEST(MixerTest, AVolumeChangeGlidesInsteadOfJumping) {
    engine::Mixer m(44100, 1, 1);
    ASSERT_TRUE(m.Start(1, Clip(std::vector<std::int16_t>(44100, 10000)), 0, 1.0f, false));
    // Gets past the lookahead's silence first, so the change starts from a steady level of 10000.
    Render(m, 2000);
    m.SetVolume(1, 0.0f);
    const auto out = Render(m, 2000);
    const std::size_t lag = m.limiter().lookahead();
    // Still near full just after the change, silent well after it, and never a step of more than 5%.
    EXPECT_GT(out[lag + 1], 9000);
    EXPECT_LT(std::abs(out[1999]), 50);
    // Starts after the lag, where the new volume begins to reach the output; 500 is 5% of the
    // clip's 10000.
    for (std::size_t i = lag + 1; i < out.size(); ++i) EXPECT_LE(std::abs(out[i] - out[i - 1]), 500) << i;
}

TEST(MixerTest, PausedVoicesHoldAndGoOn) {
    engine::Mixer m(44100, 1, 1);
    ASSERT_TRUE(m.Start(1, Ramp(44100), 0, 1.0f, false));
    Render(m, 441);
    m.SetPaused(true);
    const auto held = Render(m, 4410);
    // Zero from the very first sample, so sound still delayed in the limiter does not leak out
    // during the pause.
    EXPECT_EQ(Peak(held), 0);
    // 441 frames are 0.01 s; the 4410 rendered while paused must not count.
    EXPECT_NEAR(m.Position(1), 0.01, 1e-9);
    m.SetPaused(false);
    Render(m, 441);
    EXPECT_NEAR(m.Position(1), 0.02, 1e-9);
}

TEST(MixerTest, ManyLoudVoicesStayUnderMinusOneDecibel) {
    // The ceiling in 16-bit units, plus one for rounding: a ceiling of 0.89 would give 29162 + 1 =
    // 29163.
    const int ceiling = static_cast<int>(engine::Limiter::DefaultCeiling() * 32767.0f) + 1;
    engine::Mixer m(44100, 2, 32);
    // Frequencies run from 60 to 1207 Hz, and ids start at 1 because 0 is refused.
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(
            m.Start(static_cast<engine::VoiceId>(i + 1), Loud(20000, 60.0f + 37.0f * i), 0, 1, false));
    const auto out = Render(m, 30000);
    EXPECT_LE(Peak(out), ceiling);
    EXPECT_GT(Peak(out), ceiling * 9 / 10) << "limited, not silenced";
}

TEST(MixerTest, TheNullDeviceCapturesWhatItsVoicesPlay) {
    engine::NullAudioDevice device;
    device.StartCapture(44100, 1);
    const auto clip = Loud(4410, 441);
    const engine::VoiceId v = device.Play(clip, 0, 0.5f, false);
    ASSERT_NE(v, 0u);
    for (int i = 0; i < 10; ++i) device.Advance(0.02);  // 0.2 s in uneven 882-frame steps
    ASSERT_NEAR(static_cast<double>(device.captured().size()), 8820.0, 1.0);
    const std::vector<std::int16_t> during(device.captured().begin(), device.captured().begin() + 4410);
    // The clip ends at frame 4410; starting at 4600 leaves 190 frames for the delayed tail to
    // drain.
    const std::vector<std::int16_t> after(device.captured().begin() + 4600, device.captured().end());
    // 441 Hz takes 100 frames per cycle, so frame 25 hits the crest: 32000 at volume 0.5 is 16000.
    EXPECT_NEAR(Peak(during), 16000, 200) << "at half volume";
    EXPECT_EQ(Peak(after), 0) << "the 0.1 s clip is over";
    EXPECT_FALSE(device.IsPlaying(v));
}

}  // namespace
