// NullAudioDevice: bookkeeping of voices against a manual clock, and the call record.
#include "engine/audio/null_audio_device.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine {

VoiceId NullAudioDevice::Play(const AudioClipPtr& clip, std::size_t startFrame, float volume, bool loop) {
    if (!clip || startFrame >= clip->frames()) return 0;
    const VoiceId id = next_++;
    const double startSeconds = static_cast<double>(startFrame) / clip->sampleRate();
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return !Live(v); }),
                  voices_.end());
    voices_.push_back({id, clip, clock_, startSeconds, volume, loop, false});
    Record({Call::Kind::Play, id, clip->name(), startFrame, volume, loop});
    return id;
}

void NullAudioDevice::Advance(double seconds) {
    clock_ += seconds;
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return !Live(v); }),
                  voices_.end());
}

void NullAudioDevice::Update() {
    Advance(Time::unscaledDeltaTime());
}

void NullAudioDevice::Record(Call call) {
    // Dropping the older half at once keeps the cost per call constant.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 2);
    calls_.push_back(std::move(call));
}

void NullAudioDevice::Stop(VoiceId voice) {
    for (Voice& v : voices_) {
        if (v.id == voice) v.stopped = true;
    }
    Record({Call::Kind::Stop, voice, {}, 0, 0, false});
}

void NullAudioDevice::SetVolume(VoiceId voice, float volume) {
    for (Voice& v : voices_) {
        if (v.id == voice) v.volume = volume;
    }
    Record({Call::Kind::SetVolume, voice, {}, 0, volume, false});
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId id) const {
    for (const Voice& v : voices_) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

bool NullAudioDevice::Live(const Voice& v) const {
    if (v.stopped) return false;
    if (v.loop) return true;
    return v.startSeconds + (clock_ - v.startClock) < v.clip->length();
}

bool NullAudioDevice::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && Live(*v);
}

double NullAudioDevice::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || !Live(*v)) return -1;
    double t = v->startSeconds + (clock_ - v->startClock);
    const double len = v->clip->length();
    if (v->loop && len > 0) {
        while (t >= len) t -= len;
    }
    return t;
}

float NullAudioDevice::VolumeOf(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && Live(*v) ? v->volume : -1.0f;
}

int NullAudioDevice::playingCount() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return Live(v); }));
}

}  // namespace engine
