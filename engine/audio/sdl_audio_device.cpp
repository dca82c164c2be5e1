// SdlAudioDevice: mixer set-up, clip conversion to the device format, voices on mixer channels.
#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Line(std::string("sound off: no audio device (") + SDL_GetError() + ")");
        return nullptr;
    }
    // With no sound card SDL itself reports success and the mixer is what fails.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Line(std::string("sound off: no audio device (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    int freq = 0, ch = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &ch);
    d->frequency_ = freq;
    d->format_ = format;
    d->outChannels_ = ch;
    d->frameBytes_ = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * ch;
    const int allocated = Mix_AllocateChannels(std::max(1, channels));
    d->voices_.resize(static_cast<std::size_t>(allocated));
    return d;
}

bool SdlAudioDevice::InstallAsCurrent() {
    auto device = Open();
    if (!device) return false;
    AudioDevice::Install(std::move(device));
    return true;
}

SdlAudioDevice::~SdlAudioDevice() {
    Mix_HaltChannel(-1);
    for (Voice& v : voices_) Release(v);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Release(Voice& v) {
    if (v.chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(v.chunk));
    v = Voice{};
}

std::shared_ptr<std::vector<unsigned char>> SdlAudioDevice::Convert(const AudioClipPtr& clip) {
    auto it = converted_.find(clip.get());
    if (it != converted_.end()) {
        if (auto alive = it->second.clip.lock(); alive == clip) return it->second.data;
        converted_.erase(it);  // a new clip at a freed clip's address
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->sampleRate(),
                          format_, static_cast<Uint8>(outChannels_), frequency_) < 0) {
        Log::Line("sound: cannot convert clip " + clip->name() + ": " + SDL_GetError());
        return nullptr;
    }
    const std::size_t inBytes = clip->samples().size() * sizeof(std::int16_t);
    auto data = std::make_shared<std::vector<unsigned char>>(
        inBytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(data->data(), clip->samples().data(), inBytes);
    cvt.buf = data->data();
    cvt.len = static_cast<int>(inBytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Line("sound: cannot convert clip " + clip->name() + ": " + SDL_GetError());
        return nullptr;
    }
    data->resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    data->resize(data->size() - data->size() % static_cast<std::size_t>(frameBytes_));
    converted_[clip.get()] = {clip, data};
    return data;
}

VoiceId SdlAudioDevice::Play(const AudioClipPtr& clip, std::size_t startFrame, float volume, bool loop) {
    if (!clip || startFrame >= clip->frames()) return 0;
    auto data = Convert(clip);
    if (!data || data->empty()) return 0;
    // The start frame in device frames, kept on a whole frame so the chunk starts exactly there.
    const double deviceFrame =
        std::floor(static_cast<double>(startFrame) * frequency_ / clip->sampleRate() + 0.5);
    const std::size_t offset = static_cast<std::size_t>(deviceFrame) * static_cast<std::size_t>(frameBytes_);
    if (offset >= data->size()) return 0;
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(data->data() + offset, static_cast<Uint32>(data->size() - offset));
    if (!chunk) return 0;
    Mix_VolumeChunk(chunk, MIX_MAX_VOLUME);
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(voices_.size())) {
        if (channel >= 0) Mix_HaltChannel(channel);
        Mix_FreeChunk(chunk);
        return 0;  // every channel busy: the sound is dropped
    }
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    Voice& v = voices_[static_cast<std::size_t>(channel)];
    // The channel was free, so whatever it played before has finished: its chunk can go.
    Release(v);
    v.id = next_++;
    v.chunk = chunk;
    v.data = std::move(data);
    v.startMs = paused_ ? pausedAtMs_ : SDL_GetTicks64();
    if (paused_) Mix_Pause(channel);
    v.startSeconds = static_cast<double>(startFrame) / clip->sampleRate();
    v.length = clip->length();
    v.loop = loop;
    return v.id;
}

const SdlAudioDevice::Voice* SdlAudioDevice::Find(VoiceId id, int* channel) const {
    if (id == 0) return nullptr;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].id == id) {
            if (channel) *channel = static_cast<int>(i);
            return &voices_[i];
        }
    }
    return nullptr;
}

void SdlAudioDevice::Stop(VoiceId voice) {
    int ch = -1;
    if (!Find(voice, &ch)) return;
    Mix_HaltChannel(ch);
    Release(voices_[static_cast<std::size_t>(ch)]);
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    int ch = -1;
    if (!Find(voice, &ch)) return;
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
    int ch = -1;
    return Find(voice, &ch) && Mix_Playing(ch) != 0;
}

double SdlAudioDevice::Position(VoiceId voice) const {
    int ch = -1;
    const Voice* v = Find(voice, &ch);
    if (!v || !Mix_Playing(ch)) return -1;
    const std::uint64_t now = paused_ ? pausedAtMs_ : SDL_GetTicks64();
    double t = v->startSeconds + static_cast<double>(now - v->startMs) / 1000.0;
    if (v->loop && v->length > 0) t = std::fmod(t, v->length);
    return std::min(t, v->length);
}

void SdlAudioDevice::SetPaused(bool paused) {
    if (paused == paused_) return;
    if (paused) {
        Mix_Pause(-1);
        pausedAtMs_ = SDL_GetTicks64();
    } else {
        // A voice's position is read from the clock since its start: move each start by the time away.
        const std::uint64_t away = SDL_GetTicks64() - pausedAtMs_;
        for (Voice& v : voices_) {
            if (v.chunk) v.startMs += away;
        }
        Mix_Resume(-1);
    }
    paused_ = paused;
}

void SdlAudioDevice::Update() {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].chunk && !Mix_Playing(static_cast<int>(i))) Release(voices_[i]);
    }
    // Forget conversions of clips nobody holds any more.
    for (auto it = converted_.begin(); it != converted_.end();) {
        it = it->second.clip.expired() ? converted_.erase(it) : std::next(it);
    }
}

}  // namespace engine
