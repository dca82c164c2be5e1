// Audio source semantics on the recording null device: restart versus one-shot, play position, volume.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/null_audio_device.h"
#include "engine/core/core.h"

namespace {

using Kind = engine::NullAudioDevice::Call::Kind;

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        auto owned = std::make_unique<engine::NullAudioDevice>();
        device = owned.get();
        previous = engine::AudioDevice::Install(std::move(owned));
        button =
            std::make_shared<engine::AudioClip>("button", std::vector<std::int16_t>(44100 / 2, 0), 44100, 1);
        coin = std::make_shared<engine::AudioClip>("coin", std::vector<std::int16_t>(2 * 44100 / 4, 0), 44100,
                                                   2);
        source = scene.CreateObject("ui")->Add<engine::AudioSource>();
    }
    void TearDown() override { engine::AudioDevice::Install(std::move(previous)); }

    int Count(Kind kind) const {
        int n = 0;
        for (const auto& c : device->calls()) n += c.kind == kind;
        return n;
    }

    engine::Scene scene;
    engine::NullAudioDevice* device = nullptr;
    std::unique_ptr<engine::AudioDevice> previous;
    engine::AudioClipPtr button, coin;
    engine::AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayStartsAtThePlayPositionAndRestarts) {
    source->clip = button;
    source->SetTime(0.16f);
    source->Play();
    ASSERT_EQ(device->calls().size(), 1u);
    EXPECT_EQ(device->calls()[0].clip, "button");
    EXPECT_EQ(device->calls()[0].startFrame, 7056u);  // 0.16 s at 44.1 kHz, a whole frame
    EXPECT_TRUE(source->isPlaying());
    device->Advance(0.1);
    EXPECT_NEAR(source->time(), 0.26f, 1e-4f);

    // A second press restarts: the first voice stops, one sound plays.
    source->SetTime(0.16f);
    source->Play();
    EXPECT_EQ(Count(Kind::Stop), 1);
    EXPECT_EQ(Count(Kind::Play), 2);
    EXPECT_EQ(device->playingCount(), 1);
    // It ends by itself at the end of the clip.
    device->Advance(0.5);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.16f, 1e-6f);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndThePlayingClip) {
    source->clip = button;
    source->Play();
    source->PlayOneShot(coin);
    source->PlayOneShot(coin);
    EXPECT_EQ(device->playingCount(), 3);
    for (const auto& c : device->calls()) EXPECT_EQ(c.kind, Kind::Play);
    EXPECT_EQ(device->calls()[1].startFrame, 0u);
    // One-shots do not replace the clip: Play restarts only the clip.
    source->Play();
    EXPECT_EQ(device->playingCount(), 3);
    source->Stop();
    EXPECT_EQ(device->playingCount(), 0);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndReachesEverythingPlaying) {
    source->clip = button;
    source->loop = true;
    source->Play();
    source->PlayOneShot(coin, 0.5f);
    const engine::VoiceId music = device->calls()[0].voice;
    const engine::VoiceId shot = device->calls()[1].voice;
    source->SetVolume(0);
    EXPECT_EQ(device->VolumeOf(music), 0.0f);  // muted at once, not at the next frame
    EXPECT_EQ(device->VolumeOf(shot), 0.0f);
    source->SetVolume(7);
    EXPECT_EQ(source->volume(), 1.0f);
    EXPECT_EQ(device->VolumeOf(music), 1.0f);
    EXPECT_EQ(device->VolumeOf(shot), 0.5f);
    source->SetVolume(-1);
    EXPECT_EQ(source->volume(), 0.0f);
    // A muted source still plays (silently), so unmuting mid-sound is heard at once.
    source->PlayOneShot(coin);
    EXPECT_EQ(device->calls().back().volume, 0.0f);
    EXPECT_EQ(device->calls().back().kind, Kind::Play);
    // Looping never ends by itself.
    device->Advance(100);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, NothingToPlayIsQuiet) {
    source->Play();  // no clip
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(device->calls().empty());
    source->clip = button;
    source->SetTime(5);  // past the end of a half-second clip
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsBeforeTheFirstFrameAndDestroyStops) {
    auto* music = scene.CreateObject("bgm")->Add<engine::AudioSource>();
    music->clip = coin;
    music->loop = true;
    music->playOnAwake = true;
    scene.Frame(1.0f / 45);
    EXPECT_TRUE(music->isPlaying());
    engine::Destroy(&music->sceneObject());
    scene.Frame(1.0f / 45);
    EXPECT_EQ(device->playingCount(), 0);
}

}  // namespace
