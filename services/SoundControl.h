// SoundControl: the game's sounds on its sources (music, in-run effects, interface, and one source for
// each loop the game steers) and the all-or-nothing sound setting. The music can be ducked (the run is
// over) and comes back when it is let go; the loops are steered every frame by a level and a pitch.
#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

enum class IngameSounds : int {
    COIN = 0,
    FEVER = 1,
    FEVER_EAT = 2,
    CRASH = 3,
    SMASH = 4,
    EXPLOSION = 5,
    BOOST_START = 6,
    BOOST_END = 7,
    RECORD = 8,
};
enum class UISounds : int { BUTTON = 0, PURCHASE = 1, DENIED = 2 };
// Sounds that last while something goes on: the game sets their level (0 stops them) and pitch.
enum class IngameLoops : int { BRAKE = 0, JUGGERNAUT = 1 };

class SoundControl : public engine::Behaviour {
public:
    static inline SoundControl* _instance = nullptr;

    engine::AudioClipPtr bgm;              // the music source's own set-up plays it, if the scene has any
    engine::AudioClipPtr fever_sound;      // carried, not played
    engine::AudioClipPtr fever_eat_sound;  // carried, not played
    engine::AudioClipPtr coin_sound;
    engine::AudioClipPtr button_sound;
    engine::AudioClipPtr crash_sound;
    engine::AudioClipPtr smash_sound;
    engine::AudioClipPtr explosion_sound;
    engine::AudioClipPtr boost_start_sound;
    engine::AudioClipPtr boost_end_sound;
    engine::AudioClipPtr record_sound;
    engine::AudioClipPtr purchase_sound;
    engine::AudioClipPtr brake_sound;       // a seamless loop
    engine::AudioClipPtr juggernaut_sound;  // a seamless loop
    engine::AudioClipPtr denied_sound;  // a tap on something out of reach (a price the player cannot pay)

    engine::Ref<engine::AudioSource> bgmSource;
    engine::Ref<engine::AudioSource> ingameSource;
    engine::Ref<engine::AudioSource> uiSource;
    engine::Ref<engine::AudioSource> brakeSource;
    engine::Ref<engine::AudioSource> juggernautSource;

    // The button clip's silent lead-in, skipped on every press.
    static constexpr float kButtonSoundStart = 0.16f;
    // The music's level while ducked, and how fast it goes there and comes back (seconds, real time).
    static constexpr float kDuckedMusic = 0.2f;
    static constexpr float kDuckTime = 0.4f;
    static constexpr float kUnduckTime = 1.2f;

    void Awake() override;
    void Start() override;   // applies the loaded sound setting before anything is heard
    void Update() override;  // the music's glide into and out of the duck
    void OnDestroy() override;

    // volumeScale (0..1) and pitch shape one play of the clip (a far blast is quieter).
    void PlayIngameSound(IngameSounds _sc, float volumeScale = 1.0f, float pitch = 1.0f);
    void PlayUISound(UISounds _type);
    // level 0..1 (0 stops the loop), pitch as a playback speed.
    void SetLoop(IngameLoops _loop, float level, float pitch = 1.0f);
    void DuckMusic(bool _ducked);
    void RefreshVolume();

    bool musicDucked() const { return musicTarget_ < 1.0f; }
    float musicLevel() const { return musicLevel_; }
    float loopLevel(IngameLoops _loop) const { return loopLevels_[static_cast<int>(_loop)]; }
    float loopPitch(IngameLoops _loop) const;

private:
    bool SoundOn() const;
    engine::AudioSource* LoopSource(IngameLoops _loop) const;
    void ApplyLoop(IngameLoops _loop);
    float musicLevel_ = 1;
    float musicTarget_ = 1;
    float loopLevels_[2] = {0, 0};
};
