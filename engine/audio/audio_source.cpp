// AudioSource: restart versus one-shot on the current device, and a volume that reaches live voices.
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine {

// Maps one source onto device voices: voice_ for its own clip and eight slots for one-shots. The
// ids, 0 meaning none, are the only link to a sound, so SetVolume and Stop reach just the voices
// still recorded here. The device is looked up through Current at each use and not kept.
void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    AudioDevice& device = AudioDevice::Current();
    if (voice_ && device.IsPlaying(voice_)) device.SetVolume(voice_, volume_);
    for (const OneShot& s : oneShots_) {
        // Each one-shot keeps its own scale: a source volume of 0.5 and a scale of 0.4 play at
        // 0.2.
        if (s.voice && device.IsPlaying(s.voice)) device.SetVolume(s.voice, volume_ * s.scale);
    }
}

void AudioSource::SetPitch(float p) {
    pitch_ = p > 0 ? p : 1.0f;
    if (voice_) AudioDevice::Current().SetPitch(voice_, pitch_);
}

float AudioSource::time() const {
    if (voice_) {
        const double p = AudioDevice::Current().Position(voice_);
        if (p >= 0) return static_cast<float>(p);
    }
    return time_;
}

void AudioSource::SetTime(float seconds) {
    // NaN fails the comparison and becomes 0 too. A playing voice is not moved; the next Play
    // reads the new position.
    time_ = seconds > 0 ? seconds : 0;
}

void AudioSource::Play() {
    AudioDevice& device = AudioDevice::Current();
    if (voice_) device.Stop(voice_);
    // Cleared before the clip test, so a source without a clip does not keep the id of the stopped
    // voice.
    voice_ = 0;
    if (!clip) return;
    voice_ = device.Play(clip, clip->FrameAt(time_), volume_, loop);
    if (voice_ && pitch_ != 1.0f) device.SetPitch(voice_, pitch_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale, float pitch) {
    if (!oneShot) return;
    AudioDevice& device = AudioDevice::Current();
    // Reuse a finished slot, or the oldest one (its sound keeps playing, only its volume link is lost).
    OneShot* slot = nullptr;
    for (OneShot& s : oneShots_) {
        if (!s.voice || !device.IsPlaying(s.voice)) {
            slot = &s;
            break;
        }
    }
    if (!slot) {
        // With all eight slots playing, the first moves to the back and is overwritten there,
        // while the others keep their order.
        std::rotate(oneShots_.begin(), oneShots_.begin() + 1, oneShots_.end());
        slot = &oneShots_.back();
    }
    const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
    slot->voice = device.Play(oneShot, 0, volume_ * scale, false);
    slot->scale = scale;
    if (slot->voice && pitch != 1.0f) device.SetPitch(slot->voice, pitch);
}

void AudioSource::Stop() {
    AudioDevice& device = AudioDevice::Current();
    if (voice_) device.Stop(voice_);
    voice_ = 0;
    for (OneShot& s : oneShots_) {
        if (s.voice) device.Stop(s.voice);
        s.voice = 0;
    }
}

bool AudioSource::isPlaying() const {
    return voice_ && AudioDevice::Current().IsPlaying(voice_);
}

// Voice ids are not copied, so stopping the copy or changing its volume cannot touch sounds the
// original started.
Behaviour* AudioSource::CloneOnto(SceneObject& target) const {
    auto* c = target.Add<AudioSource>();
    c->clip = clip;
    c->loop = loop;
    c->playOnAwake = playOnAwake;
    c->volume_ = volume_;
    c->pitch_ = pitch_;
    c->time_ = time_;
    return c;
}

}  // namespace engine
