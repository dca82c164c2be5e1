// The null device over a long headless session: its clock follows the frames, ended voices are forgotten
// and the call record keeps only the recent calls; and clips made on first use.
#include "engine/audio/null_audio_device.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/core/core.h"

namespace {

using Kind = engine::NullAudioDevice::Call::Kind;

TEST(NullAudioDevice, FollowsTheFrameClockAndStaysBoundedOverManySounds) {
    engine::Time::Reset();
    engine::Scene scene;
    engine::NullAudioDevice device;
    const auto shot =
        std::make_shared<engine::AudioClip>("shot", std::vector<std::int16_t>(4410, 0), 44100, 1);
    const auto music =
        std::make_shared<engine::AudioClip>("music", std::vector<std::int16_t>(441, 0), 44100, 1);
    const engine::VoiceId loop = device.Play(music, 0, 1, true);
    engine::VoiceId last = 0;
    for (int i = 0; i < 10000; ++i) {
        last = device.Play(shot, 0, 0.5f, false);  // 0.1 s each, one a frame
        scene.Frame(1.0f / 45);
        device.Update();
        ASSERT_LE(device.playingCount(), 7) << "at frame " << i;  // five shots overlap, and the loop
    }
    EXPECT_TRUE(device.IsPlaying(last)) << "the last one has just begun";
    EXPECT_TRUE(device.IsPlaying(loop)) << "a loop plays on";
    EXPECT_LE(device.calls().size(), engine::NullAudioDevice::kMaxCalls);
    ASSERT_FALSE(device.calls().empty());
    EXPECT_EQ(device.calls().back().voice, last) << "the record keeps the latest calls";
    EXPECT_EQ(device.calls().back().kind, Kind::Play);
    for (int i = 0; i < 5; ++i) {
        scene.Frame(1.0f / 45);
        device.Update();
    }
    EXPECT_FALSE(device.IsPlaying(last));
    EXPECT_EQ(device.playingCount(), 1);
    EXPECT_LT(device.Position(loop), music->length());
}

TEST(AudioClip, AClipMadeOnFirstUseKnowsItsLengthAndIsMadeOnce) {
    std::atomic<int> made{0};
    auto make = [&made] {
        ++made;
        return std::vector<std::int16_t>(100, 7);  // shorter than promised: padded with silence
    };
    engine::AudioClip lazy("tune", 300, 1000, 1, make);
    EXPECT_EQ(lazy.frames(), 300u);
    EXPECT_FLOAT_EQ(lazy.length(), 0.3f);
    EXPECT_FALSE(lazy.made());
    engine::NullAudioDevice device;  // plays it without reading a sample
    const auto shared = std::make_shared<engine::AudioClip>("tune", 300, 1000, 1, make);
    EXPECT_NE(device.Play(shared, 0, 1, true), 0u);
    EXPECT_EQ(made.load(), 0);

    ASSERT_EQ(lazy.samples().size(), 300u);
    EXPECT_EQ(lazy.samples()[99], 7);
    EXPECT_EQ(lazy.samples()[100], 0);
    EXPECT_EQ(made.load(), 1);

    engine::AudioClip ahead("tune", 300, 1000, 2, make);
    ahead.PrepareInBackground();
    ahead.PrepareInBackground();
    EXPECT_EQ(ahead.samples().size(), 600u) << "two channels";
    EXPECT_EQ(ahead.samples().front(), 7);
    EXPECT_EQ(made.load(), 2);
}

}  // namespace
