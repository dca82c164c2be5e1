// The SDL2_mixer device: voices start exactly at their frame (checked on the samples SDL's disk driver
// writes), stop, change volume, and the device reports itself absent without failing when it cannot open.
#include "engine/audio/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "tests/support/scoped_env.h"

namespace {

using testsupport::ScopedEnv;

engine::AudioClipPtr Ramp(int frames) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(1 + i % 30000);
    return std::make_shared<engine::AudioClip>("ramp", std::move(s), 44100, 1);
}

TEST(SdlAudioDeviceTest, VoiceStartsExactlyAtTheRequestedFrame) {
    const std::string file = std::string(TRUNDLO_BINARY_DIR) + "/audio_disk_test.raw";
    std::remove(file.c_str());
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv out("SDL_DISKAUDIOFILE", file);
        auto device = engine::SdlAudioDevice::Open();
        if (!device) GTEST_SKIP() << "SDL's disk audio driver is not available here";
        if (device->frequency() != 44100 || device->channels() != 2) {
            GTEST_SKIP() << "disk driver opened at " << device->frequency() << " Hz";
        }
        auto clip = Ramp(44100);
        const engine::VoiceId v = device->Play(clip, clip->FrameAt(0.16f), 1.0f, false);
        ASSERT_NE(v, 0u);
        EXPECT_TRUE(device->IsPlaying(v));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        device->Stop(v);
        EXPECT_FALSE(device->IsPlaying(v));
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t s = 0;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    ASSERT_FALSE(samples.empty()) << "the disk driver wrote nothing";
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0) ++first;
    ASSERT_LT(first + 1, samples.size()) << "no sound reached the device";
    // Mono to stereo: both channels carry the clip's sample 7056 (0.16 s at 44.1 kHz), value 7057.
    EXPECT_EQ(samples[first], 7057);
    EXPECT_EQ(samples[first + 1], 7057);
    EXPECT_EQ(samples[first + 2], 7058);
    std::remove(file.c_str());
}

TEST(SdlAudioDeviceTest, VolumeStopAndEndsOnTheDummyDriver) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto device = engine::SdlAudioDevice::Open(4);
    if (!device) GTEST_SKIP() << "SDL's dummy audio driver is not available here";
    auto clip = Ramp(4410);  // 0.1 s
    EXPECT_EQ(device->Play(clip, clip->frames(), 1, false), 0u) << "past the end plays nothing";
    EXPECT_EQ(device->Play(nullptr, 0, 1, false), 0u);
    const engine::VoiceId a = device->Play(clip, 0, 0.5f, false);
    const engine::VoiceId b = device->Play(clip, 0, 1.0f, true);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    device->SetVolume(b, 0);
    EXPECT_TRUE(device->IsPlaying(b));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    device->Update();
    EXPECT_FALSE(device->IsPlaying(a)) << "a 0.1 s voice is over after 0.3 s";
    EXPECT_TRUE(device->IsPlaying(b)) << "a loop plays on";
    device->Stop(b);
    EXPECT_FALSE(device->IsPlaying(b));
}

TEST(SdlAudioDeviceTest, NoDeviceMeansSilenceNotFailure) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    engine::Log::Capture cap;
    auto device = engine::SdlAudioDevice::Open();
    EXPECT_EQ(device, nullptr);
    ASSERT_FALSE(cap.Lines().empty());
    EXPECT_EQ(cap.Lines().back().rfind("sound off: no audio device", 0), 0u) << cap.Lines().back();
}

}  // namespace

namespace {
// Waits, up to two seconds, for a voice to pass a position.
bool PlaysPast(engine::SdlAudioDevice& device, engine::VoiceId voice, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (device.Position(voice) <= seconds) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
}  // namespace

// Leaving the window pauses the sound: voices hold their place (the music's position is read back by the
// game) and go on from it, not from where the clock would have taken them; a voice started meanwhile waits.
TEST(SdlAudioDeviceTest, PausedVoicesHoldTheirPlaceAndGoOnFromIt) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto device = engine::SdlAudioDevice::Open(4);
    if (!device) GTEST_SKIP() << "SDL's dummy audio driver is not available here";
    auto clip = Ramp(44100 * 4);  // 4 s
    const engine::VoiceId music = device->Play(clip, 0, 1, true);
    ASSERT_NE(music, 0u);
    // The driver's thread plays on its own time: a busy machine may give it less than the wall clock.
    ASSERT_TRUE(PlaysPast(*device, music, 0.05)) << "the voice never started";
    device->SetPaused(true);
    device->SetPaused(true);  // twice is harmless
    const double held = device->Position(music);
    ASSERT_GT(held, 0.05);
    const engine::VoiceId late = device->Play(clip, 0, 1, false);
    ASSERT_NE(late, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    device->Update();
    EXPECT_TRUE(device->IsPlaying(music)) << "a paused voice is not over";
    EXPECT_DOUBLE_EQ(device->Position(music), held);
    EXPECT_DOUBLE_EQ(device->Position(late), 0.0);
    device->SetPaused(false);
    EXPECT_FALSE(device->paused());
    EXPECT_LT(device->Position(music) - held, 0.2) << "the 0.4 s away does not count";
    EXPECT_LT(device->Position(late), 0.2);
    EXPECT_TRUE(PlaysPast(*device, music, held + 0.05)) << "and the voice goes on";
}
