// SoundControl: one-shots on the in-run and interface sources, the restarting button sound, the steered
// loops, the music's duck and the sound switch over every source.
#include "services/SoundControl.h"

#include <algorithm>

#include "data/DataControl.h"
#include "engine/core/time.h"

void SoundControl::Awake() {
    _instance = this;
}

void SoundControl::Start() {
    RefreshVolume();
}

void SoundControl::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

bool SoundControl::SoundOn() const {
    return DataControl::PREFS_VOLUME >= 1;
}

void SoundControl::PlayIngameSound(IngameSounds _sc, float volumeScale, float pitch) {
    engine::AudioClipPtr clip;
    switch (_sc) {
        case IngameSounds::COIN:
            clip = coin_sound;
            break;
        case IngameSounds::FEVER:
        case IngameSounds::FEVER_EAT:
            return;
        case IngameSounds::CRASH:
            clip = crash_sound;
            break;
        case IngameSounds::SMASH:
            clip = smash_sound;
            break;
        case IngameSounds::EXPLOSION:
            clip = explosion_sound;
            break;
        case IngameSounds::BOOST_START:
            clip = boost_start_sound;
            break;
        case IngameSounds::BOOST_END:
            clip = boost_end_sound;
            break;
        case IngameSounds::RECORD:
            clip = record_sound;
            break;
    }
    // One-shots, so quick repeats (coins, a chain of blasts) overlap instead of cutting each other off.
    if (ingameSource && clip) ingameSource->PlayOneShot(clip, volumeScale, pitch);
}

void SoundControl::PlayUISound(UISounds _type) {
    engine::AudioSource* source = uiSource.get();
    if (!source) return;
    if (_type == UISounds::PURCHASE) {
        if (purchase_sound) source->PlayOneShot(purchase_sound);  // over the button's click
        return;
    }
    if (_type == UISounds::DENIED) {
        // Over whatever plays, so quick repeated taps each answer.
        if (denied_sound) source->PlayOneShot(denied_sound);
        return;
    }
    if (!button_sound) return;
    // Every press restarts the one button sound past its silent lead-in.
    source->clip = button_sound;
    source->SetTime(kButtonSoundStart);
    source->Play();
}

engine::AudioSource* SoundControl::LoopSource(IngameLoops _loop) const {
    return _loop == IngameLoops::BRAKE ? brakeSource.get() : juggernautSource.get();
}

float SoundControl::loopPitch(IngameLoops _loop) const {
    const engine::AudioSource* source = LoopSource(_loop);
    return source ? source->pitch() : 1.0f;
}

void SoundControl::SetLoop(IngameLoops _loop, float level, float pitch) {
    engine::AudioSource* source = LoopSource(_loop);
    const int i = static_cast<int>(_loop);
    loopLevels_[i] = std::clamp(level, 0.0f, 1.0f);
    if (!source) return;
    if (loopLevels_[i] <= 0) {
        if (source->isPlaying()) source->Stop();
        return;
    }
    source->SetPitch(pitch);
    ApplyLoop(_loop);
    if (!source->isPlaying() && source->clip) {
        source->loop = true;
        source->SetTime(0);
        source->Play();
    }
}

void SoundControl::ApplyLoop(IngameLoops _loop) {
    if (engine::AudioSource* source = LoopSource(_loop))
        source->SetVolume(SoundOn() ? loopLevels_[static_cast<int>(_loop)] : 0.0f);
}

void SoundControl::DuckMusic(bool _ducked) {
    musicTarget_ = _ducked ? kDuckedMusic : 1.0f;
}

void SoundControl::Update() {
    if (musicLevel_ == musicTarget_) return;
    // Real time: the run's clock is slowed or stopped exactly when the music ducks.
    const float dt = engine::Time::unscaledDeltaTime();
    const float span = 1.0f - kDuckedMusic;
    const float step = span * dt / (musicTarget_ < musicLevel_ ? kDuckTime : kUnduckTime);
    musicLevel_ = musicTarget_ < musicLevel_ ? std::max(musicTarget_, musicLevel_ - step)
                                             : std::min(musicTarget_, musicLevel_ + step);
    if (engine::AudioSource* music = bgmSource.get()) music->SetVolume(SoundOn() ? musicLevel_ : 0.0f);
}

void SoundControl::RefreshVolume() {
    const float volume = SoundOn() ? 1.0f : 0.0f;
    if (engine::AudioSource* music = bgmSource.get()) music->SetVolume(volume * musicLevel_);
    for (engine::AudioSource* source : {uiSource.get(), ingameSource.get()}) {
        if (source) source->SetVolume(volume);
    }
    ApplyLoop(IngameLoops::BRAKE);
    ApplyLoop(IngameLoops::JUGGERNAUT);
}
