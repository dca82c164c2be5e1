// SoundControl on the recording audio device: the sound switch over all three sources, the restarting
// button sound from 0.16 s, overlapping coin one-shots and the silent fever sounds.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/DataControl.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/core.h"
#include "services/SoundControl.h"

namespace {

using Kind = engine::NullAudioDevice::Call::Kind;

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        DataControl::ResetSavedValues();
        auto owned = std::make_unique<engine::NullAudioDevice>();
        device = owned.get();
        previous = engine::AudioDevice::Install(std::move(owned));
        scene = std::make_unique<engine::Scene>();
        auto* root = scene->CreateObject("SoundControl");
        bgm = scene->CreateObject("Bgm", &root->node())->Add<engine::AudioSource>();
        ingame = scene->CreateObject("Ingame", &root->node())->Add<engine::AudioSource>();
        ui = scene->CreateObject("UI", &root->node())->Add<engine::AudioSource>();
        sound = root->Add<SoundControl>();
        sound->bgmSource = bgm;
        sound->ingameSource = ingame;
        sound->uiSource = ui;
        sound->coin_sound = Clip("coin");
        sound->button_sound = Clip("button");
        sound->fever_sound = Clip("fever");
        sound->fever_eat_sound = Clip("fever_eat");
    }
    void TearDown() override {
        scene.reset();
        engine::AudioDevice::Install(std::move(previous));
        DataControl::ResetSavedValues();
    }
    // One second of silence at 1000 frames per second: frame n is n ms.
    static engine::AudioClipPtr Clip(const char* name) {
        return std::make_shared<engine::AudioClip>(name, std::vector<std::int16_t>(1000, 0), 1000, 1);
    }
    std::vector<engine::NullAudioDevice::Call> Plays() const {
        std::vector<engine::NullAudioDevice::Call> plays;
        for (const auto& c : device->calls())
            if (c.kind == Kind::Play) plays.push_back(c);
        return plays;
    }

    engine::NullAudioDevice* device = nullptr;
    std::unique_ptr<engine::AudioDevice> previous;
    std::unique_ptr<engine::Scene> scene;
    engine::AudioSource *bgm = nullptr, *ingame = nullptr, *ui = nullptr;
    SoundControl* sound = nullptr;
};

TEST_F(SoundFixture, TheSwitchMutesOrFillsEverySource) {
    for (int setting : {-7, -1, 0, 1, 2, 100}) {
        SCOPED_TRACE(setting);
        DataControl::PREFS_VOLUME = setting;
        sound->RefreshVolume();
        const float expected = setting >= 1 ? 1.0f : 0.0f;
        EXPECT_EQ(bgm->volume(), expected);
        EXPECT_EQ(ingame->volume(), expected);
        EXPECT_EQ(ui->volume(), expected);
    }
}

TEST_F(SoundFixture, ALoadedMutedSettingAppliesBeforeTheFirstFrame) {
    EXPECT_EQ(SoundControl::_instance, sound);
    DataControl::PREFS_VOLUME = 0;
    scene->Frame(1.0f / 45);
    EXPECT_EQ(bgm->volume(), 0.0f);
    EXPECT_EQ(ui->volume(), 0.0f);
}

TEST_F(SoundFixture, TogglingOffSilencesTheMusicAtOnceAndTheButtonAfterIt) {
    bgm->clip = Clip("music");
    bgm->loop = true;
    bgm->Play();
    const auto musicVoice = Plays().back().voice;
    DataControl::PREFS_VOLUME = 0;
    sound->RefreshVolume();
    EXPECT_EQ(device->VolumeOf(musicVoice), 0.0f);
    sound->PlayUISound(UISounds::BUTTON);
    EXPECT_EQ(Plays().back().clip, "button");
    EXPECT_EQ(Plays().back().volume, 0.0f);
}

TEST_F(SoundFixture, TheButtonSoundStartsAt016AndAQuickSecondPressRestartsIt) {
    sound->PlayUISound(UISounds::BUTTON);
    sound->PlayUISound(UISounds::BUTTON);
    const auto plays = Plays();
    ASSERT_EQ(plays.size(), 2u);
    for (const auto& p : plays) {
        EXPECT_EQ(p.clip, "button");
        // 0.16 s is not exact in float; the device may start one frame (1 ms here) earlier.
        EXPECT_NEAR(static_cast<double>(p.startFrame), 160.0, 1.0);
    }
    EXPECT_EQ(device->playingCount(), 1) << "one sound, restarted";
    EXPECT_EQ(ui->clip, sound->button_sound);
}

TEST_F(SoundFixture, QuickCoinPickupsOverlapAndFeverSoundsAreSilent) {
    sound->PlayIngameSound(IngameSounds::COIN);
    sound->PlayIngameSound(IngameSounds::COIN);
    sound->PlayIngameSound(IngameSounds::FEVER);
    sound->PlayIngameSound(IngameSounds::FEVER_EAT);
    const auto plays = Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "coin");
    EXPECT_EQ(plays[1].clip, "coin");
    EXPECT_EQ(plays[0].startFrame, 0u);
    EXPECT_EQ(device->playingCount(), 2) << "both heard";
    EXPECT_FALSE(ingame->isPlaying()) << "one-shots leave the source's own clip alone";
}

TEST_F(SoundFixture, UnwiredSourcesOrClipsPlayNothing) {
    sound->uiSource = nullptr;
    sound->coin_sound = nullptr;
    sound->PlayUISound(UISounds::BUTTON);
    sound->PlayIngameSound(IngameSounds::COIN);
    sound->RefreshVolume();
    EXPECT_TRUE(Plays().empty());
}

}  // namespace
