// SoundControl on the recording audio device: the sound switch over all three sources, the restarting
// button sound from 0.16 s, overlapping coin one-shots and the silent fever sounds; the run's one-shots with
// their loudness and pitch, the steered loops and the music's duck.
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

// Builds a SoundControl with five sources and named silent clips on a device that records its
// calls, so that tests read from them what would be heard. The one-shot clips hang on the
// component, while the brake and juggernaut loops have a source each that already holds its clip.
// The wiring is done by hand after the component is added and before any frame.
class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        // Saved values are static and would carry over from one test to the next.
        DataControl::ResetSavedValues();
        auto owned = std::make_unique<engine::NullAudioDevice>();
        device = owned.get();
        // Install hands back the device it replaces, which is kept so that TearDown can put it
        // back.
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
        sound->crash_sound = Clip("crash");
        sound->smash_sound = Clip("smash");
        sound->explosion_sound = Clip("explosion");
        sound->boost_start_sound = Clip("boost start");
        sound->boost_end_sound = Clip("boost end");
        sound->record_sound = Clip("record");
        sound->purchase_sound = Clip("purchase");
        brake = scene->CreateObject("Brake", &root->node())->Add<engine::AudioSource>();
        brake->clip = Clip("brake");
        jugg = scene->CreateObject("Juggernaut", &root->node())->Add<engine::AudioSource>();
        jugg->clip = Clip("juggernaut");
        sound->brakeSource = brake;
        sound->juggernautSource = jugg;
    }
    void TearDown() override {
        // The scene goes first, so that its sources are destroyed while the recording device is
        // still the installed one.
        scene.reset();
        engine::AudioDevice::Install(std::move(previous));
        DataControl::ResetSavedValues();
    }
    // One second of silence at 1000 frames per second: frame n is n ms.
    static engine::AudioClipPtr Clip(const char* name) {
        return std::make_shared<engine::AudioClip>(name, std::vector<std::int16_t>(1000, 0), 1000, 1);
    }
    // Filters the recorded calls down to plays. The result is a copy, so a list taken earlier does
    // not grow with later plays and must be asked for again.
    std::vector<engine::NullAudioDevice::Call> Plays() const {
        std::vector<engine::NullAudioDevice::Call> plays;
        for (const auto& c : device->calls())
            if (c.kind == Kind::Play) plays.push_back(c);
        return plays;
    }

    engine::NullAudioDevice* device = nullptr;
    std::unique_ptr<engine::AudioDevice> previous;
    std::unique_ptr<engine::Scene> scene;
    engine::AudioSource *bgm = nullptr, *ingame = nullptr, *ui = nullptr, *brake = nullptr, *jugg = nullptr;
    SoundControl* sound = nullptr;
};

// The setting is a switch and not a level: 1 and above give full volume, 0 and below give silence,
// so 100 is no louder than 1 and -7 counts as off. The test writes the setting directly, and
// RefreshVolume then applies it.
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
    // Written after the component was created and with no RefreshVolume, so it is the first frame
    // that has to apply it.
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
    // No frame has run since the switch, so the voice already playing must be changed by
    // RefreshVolume itself.
    EXPECT_EQ(device->VolumeOf(musicVoice), 0.0f);
    sound->PlayUISound(UISounds::BUTTON);
    EXPECT_EQ(Plays().back().clip, "button");
    // A muted sound is still played on the device, at volume 0, rather than being skipped.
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
    // Two plays were recorded but one voice is left, so the second press ended the first sound.
    EXPECT_EQ(device->playingCount(), 1) << "one sound, restarted";
    EXPECT_EQ(ui->clip, sound->button_sound);
}

// Four requests give two plays: the fever clips are wired in the fixture, so the silence comes
// from SoundControl and not from an empty clip.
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

TEST_F(SoundFixture, EachRunSoundIsAOneShotWithItsLoudnessAndPitch) {
    struct Case {
        IngameSounds sound;
        const char* clip;
    };
    const Case cases[] = {
        {IngameSounds::CRASH, "crash"},         {IngameSounds::SMASH, "smash"},
        {IngameSounds::EXPLOSION, "explosion"}, {IngameSounds::BOOST_START, "boost start"},
        {IngameSounds::BOOST_END, "boost end"}, {IngameSounds::RECORD, "record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // The checks below index the calls from 0, so those of the pass before are removed.
        device->ClearCalls();
        sound->PlayIngameSound(c.sound, 0.25f, 0.5f);
        sound->PlayIngameSound(c.sound);
        const auto& calls = device->calls();
        // The second request uses the default pitch and sends no pitch call, which makes three
        // calls instead of four.
        ASSERT_EQ(calls.size(), 3u) << "a play with its pitch, then a plain play";
        EXPECT_EQ(calls[0].kind, Kind::Play);
        EXPECT_EQ(calls[0].clip, c.clip);
        EXPECT_EQ(calls[0].volume, 0.25f);
        EXPECT_EQ(calls[1].kind, Kind::SetPitch);
        EXPECT_EQ(calls[1].voice, calls[0].voice);
        // For a SetPitch call the recorded volume field holds the pitch, here 0.5.
        EXPECT_EQ(calls[1].volume, 0.5f);
        EXPECT_EQ(calls[2].kind, Kind::Play);
        EXPECT_EQ(calls[2].volume, 1.0f);
        EXPECT_TRUE(device->IsPlaying(calls[0].voice) && device->IsPlaying(calls[2].voice)) << "they overlap";
    }
    DataControl::PREFS_VOLUME = 0;
    sound->RefreshVolume();
    sound->PlayIngameSound(IngameSounds::EXPLOSION);
    EXPECT_EQ(Plays().back().volume, 0.0f) << "the switch covers them";
}

// The purchase starts at frame 0, without the 0.16 s skip of the button sound, and as a voice of
// its own, so the click is not cut off.
TEST_F(SoundFixture, APurchaseRingsOverTheButtonsClick) {
    sound->PlayUISound(UISounds::BUTTON);
    sound->PlayUISound(UISounds::PURCHASE);
    const auto plays = Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].clip, "purchase");
    EXPECT_EQ(plays[1].startFrame, 0u);
    EXPECT_EQ(device->playingCount(), 2) << "the click goes on under it";
}

TEST_F(SoundFixture, ALoopStartsOnceFollowsItsLevelAndStopsAtZero) {
    for (IngameLoops which : {IngameLoops::BRAKE, IngameLoops::JUGGERNAUT}) {
        engine::AudioSource* source = which == IngameLoops::BRAKE ? brake : jugg;
        SCOPED_TRACE(source->clip->name());
        // The device keeps recording across passes, and the counts of one play below need an empty
        // list.
        device->ClearCalls();
        sound->SetLoop(which, 0.5f, 1.25f);
        ASSERT_EQ(Plays().size(), 1u);
        const auto voice = Plays()[0].voice;
        EXPECT_TRUE(Plays()[0].loop);
        EXPECT_EQ(Plays()[0].clip, source->clip->name());
        EXPECT_EQ(device->VolumeOf(voice), 0.5f);
        sound->SetLoop(which, 0.8f, 1.5f);
        EXPECT_EQ(Plays().size(), 1u) << "the same voice follows";
        EXPECT_EQ(device->VolumeOf(voice), 0.8f);
        EXPECT_EQ(source->pitch(), 1.5f);
        // Muted, it keeps its level for when the sound comes back.
        DataControl::PREFS_VOLUME = 0;
        sound->RefreshVolume();
        EXPECT_EQ(device->VolumeOf(voice), 0.0f);
        // The level changes while the sound is off: the voice stays at 0, and 0.6, not the earlier
        // 0.8, must be heard when the switch comes back.
        sound->SetLoop(which, 0.6f, 1.5f);
        EXPECT_EQ(device->VolumeOf(voice), 0.0f);
        DataControl::PREFS_VOLUME = 1;
        sound->RefreshVolume();
        EXPECT_EQ(device->VolumeOf(voice), 0.6f);
        // Level 0 ends the voice instead of leaving it running silently, unlike the mute above.
        sound->SetLoop(which, 0.0f);
        EXPECT_FALSE(device->IsPlaying(voice));
        EXPECT_EQ(sound->loopLevel(which), 0.0f);
    }
}

TEST_F(SoundFixture, TheMusicDucksInRealTimeAndComesBack) {
    bgm->clip = Clip("music");
    bgm->loop = true;
    bgm->Play();
    const auto music = Plays().back().voice;
    scene->Frame(1.0f / 45);
    EXPECT_EQ(device->VolumeOf(music), 1.0f);
    // The run's clock stands still at a game over; the duck goes on.
    engine::Time::SetTimeScale(0);
    sound->DuckMusic(true);
    // DuckMusic sets off a gradual change: after one frame the volume must lie strictly between
    // full and kDuckedMusic.
    scene->Frame(1.0f / 45);
    const float first = device->VolumeOf(music);
    EXPECT_LT(first, 1.0f);
    EXPECT_GT(first, SoundControl::kDuckedMusic);
    for (int i = 0; i < 45; ++i) scene->Frame(1.0f / 45);
    EXPECT_FLOAT_EQ(device->VolumeOf(music), SoundControl::kDuckedMusic);
    DataControl::PREFS_VOLUME = 0;
    sound->RefreshVolume();
    EXPECT_EQ(device->VolumeOf(music), 0.0f) << "muted stays muted while ducked";
    DataControl::PREFS_VOLUME = 1;
    sound->RefreshVolume();
    EXPECT_FLOAT_EQ(device->VolumeOf(music), SoundControl::kDuckedMusic);
    sound->DuckMusic(false);
    // 20 frames are about 0.44 s, when the music is still on its way up; with the 60 below it
    // makes about 1.8 s, when it must be at exactly full volume.
    for (int i = 0; i < 20; ++i) scene->Frame(1.0f / 45);
    EXPECT_GT(device->VolumeOf(music), SoundControl::kDuckedMusic);
    EXPECT_LT(device->VolumeOf(music), 1.0f) << "it comes back gently";
    for (int i = 0; i < 60; ++i) scene->Frame(1.0f / 45);
    EXPECT_EQ(device->VolumeOf(music), 1.0f);
    engine::Time::SetTimeScale(1);
}

// Two separate cases: a button clip with no source to play on, and a source with no coin clip.
// RefreshVolume must also pass over the null source.
TEST_F(SoundFixture, UnwiredSourcesOrClipsPlayNothing) {
    sound->uiSource = nullptr;
    sound->coin_sound = nullptr;
    sound->PlayUISound(UISounds::BUTTON);
    sound->PlayIngameSound(IngameSounds::COIN);
    sound->RefreshVolume();
    EXPECT_TRUE(Plays().empty());
}

}  // namespace
