// SoundControl: the game's few sounds on three sources (music, in-run effects, interface) and the
// all-or-nothing sound setting.
#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

enum class IngameSounds : int { COIN = 0, FEVER = 1, FEVER_EAT = 2 };
enum class UISounds : int { BUTTON = 0, DENIED = 1 };

class SoundControl : public engine::Behaviour {
public:
    static inline SoundControl* _instance = nullptr;

    engine::AudioClipPtr bgm;              // the music source's own set-up plays it, if the scene has any
    engine::AudioClipPtr fever_sound;      // carried, not played
    engine::AudioClipPtr fever_eat_sound;  // carried, not played
    engine::AudioClipPtr coin_sound;
    engine::AudioClipPtr button_sound;
    engine::AudioClipPtr denied_sound;  // a tap on something out of reach (a price the player cannot pay)

    engine::Ref<engine::AudioSource> bgmSource;
    engine::Ref<engine::AudioSource> ingameSource;
    engine::Ref<engine::AudioSource> uiSource;

    // The button clip's silent lead-in, skipped on every press.
    static constexpr float kButtonSoundStart = 0.16f;

    void Awake() override;
    void Start() override;  // applies the loaded sound setting before anything is heard
    void OnDestroy() override;

    void PlayIngameSound(IngameSounds _sc);
    void PlayUISound(UISounds _type);
    void RefreshVolume();
};
