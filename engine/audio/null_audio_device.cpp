// NullAudioDevice: bookkeeping of voices against a manual clock, and the call record.
#include "engine/audio/null_audio_device.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine {

// Keeps voices as start points on a manual clock and works out their positions on demand, so
// nothing has to tick per voice. Play, Stop, SetVolume and SetPitch update that list, pass the
// change to the capture mixer if there is one, and then record the call. Advance moves the clock,
// renders the frames that have come due and sweeps out finished voices. Live decides for all
// queries whether a voice still counts.
NullAudioDevice::NullAudioDevice() {
    calls_.reserve(kMaxCalls);
    voices_.reserve(kKeptVoices);
}

VoiceId NullAudioDevice::Play(const AudioClipPtr& clip, std::size_t startFrame, float volume, bool loop) {
    if (!clip || startFrame >= clip->frames()) return 0;
    const VoiceId id = next_++;
    const double startSeconds = static_cast<double>(startFrame) / clip->sampleRate();
    // Sweeping before adding keeps the list at the voices still live, even if Advance is not
    // called between plays.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return !Live(v); }),
                  voices_.end());
    voices_.push_back({id, clip, clock_, startSeconds, volume, 1.0f, loop, false});
    // The mixer's answer is not used: when its 32 voices are busy, the new one still counts as
    // playing here but is missing from the capture.
    if (mixer_) mixer_->Start(id, clip, startFrame, volume, loop);
    Record({Call::Kind::Play, id, clip->name(), startFrame, volume, loop});
    return id;
}

void NullAudioDevice::StartCapture(int sampleRate, int channels) {
    mixer_ = std::make_unique<Mixer>(sampleRate, channels, 32);
    captured_.clear();
    owedFrames_ = 0;
}

void NullAudioDevice::Advance(double seconds) {
    clock_ += seconds;
    if (mixer_ && seconds > 0) {
        // Rendering takes whole frames, so the remainder is carried over. At 44100 Hz, 1/64 second
        // is 689.0625 frames: 689 are rendered and 0.0625 waits for the next call, which keeps the
        // capture from falling behind the clock.
        owedFrames_ += seconds * mixer_->sampleRate();
        const auto frames = static_cast<std::size_t>(owedFrames_);
        owedFrames_ -= static_cast<double>(frames);
        const std::size_t at = captured_.size();
        captured_.resize(at + frames * static_cast<std::size_t>(mixer_->channels()));
        mixer_->Render(captured_.data() + at, frames);
        mixer_->ReleaseEnded();
    }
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
        // Marked, not erased: the entry leaves the list at the next Play or Advance, and Live
        // already reports it as over.
        if (v.id == voice) v.stopped = true;
    }
    if (mixer_) mixer_->Stop(voice);
    Record({Call::Kind::Stop, voice, {}, 0, 0, false});
}

void NullAudioDevice::SetVolume(VoiceId voice, float volume) {
    for (Voice& v : voices_) {
        if (v.id == voice) v.volume = volume;
    }
    if (mixer_) mixer_->SetVolume(voice, volume);
    Record({Call::Kind::SetVolume, voice, {}, 0, volume, false});
}

void NullAudioDevice::SetPitch(VoiceId voice, float pitch) {
    for (Voice& v : voices_) {
        if (v.id != voice || !Live(v)) continue;
        // From here the clip runs at the new speed: restart its clock where it stands.
        v.startSeconds = Position(voice);
        v.startClock = clock_;
        v.pitch = pitch > 0 ? pitch : 1.0f;
    }
    if (mixer_) mixer_->SetPitch(voice, pitch);
    Record({Call::Kind::SetPitch, voice, {}, 0, pitch, false});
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
    // A voice exactly at its clip's length is already over.
    return v.startSeconds + (clock_ - v.startClock) * v.pitch < v.clip->length();
}

bool NullAudioDevice::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && Live(*v);
}

double NullAudioDevice::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || !Live(*v)) return -1;
    double t = v->startSeconds + (clock_ - v->startClock) * v->pitch;
    const double len = v->clip->length();
    // Time keeps growing for a loop, so it is folded back into the clip: 3.5 seconds into a 2
    // second loop gives 1.5. A length of 0 must stay out, as the subtraction would never finish.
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
    // Counted through Live because stopped voices can still be in the list.
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return Live(v); }));
}

}  // namespace engine
