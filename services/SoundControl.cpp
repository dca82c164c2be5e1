// SoundControl: coin one-shots, the restarting button sound and the sound switch over three sources.
#include "services/SoundControl.h"

#include "data/DataControl.h"

void SoundControl::Awake() {
    _instance = this;
}

void SoundControl::Start() {
    RefreshVolume();
}

void SoundControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void SoundControl::PlayIngameSound(IngameSounds _sc) {
    switch (_sc) {
        case IngameSounds::COIN:
            // A one-shot, so quick pickups overlap instead of cutting each other off.
            if (ingameSource && coin_sound) ingameSource->PlayOneShot(coin_sound);
            break;
        case IngameSounds::FEVER:
        case IngameSounds::FEVER_EAT:
            break;
    }
}

void SoundControl::PlayUISound(UISounds _type) {
    engine::AudioSource* source = uiSource.get();
    if (_type == UISounds::DENIED) {
        // Over whatever plays, so quick repeated taps each answer.
        if (source && denied_sound) source->PlayOneShot(denied_sound);
        return;
    }
    if (!source || !button_sound) return;
    // Every press restarts the one button sound past its silent lead-in.
    source->clip = button_sound;
    source->SetTime(kButtonSoundStart);
    source->Play();
}

void SoundControl::RefreshVolume() {
    const float volume = DataControl::PREFS_VOLUME >= 1 ? 1.0f : 0.0f;
    for (engine::AudioSource* source : {bgmSource.get(), uiSource.get(), ingameSource.get()}) {
        if (source) source->SetVolume(volume);
    }
}
