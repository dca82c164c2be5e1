// SdlAudioDevice: the sound card opened by SDL_mixer, and the game's mixer rendering into its stream.
#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/sdl_mixer_library.h"
#include "engine/core/log.h"

namespace engine {

// Opens the sound card through SDL_mixer and has the game's Mixer fill its output. Open starts
// SDL's audio and calls OpenStarted, which reads back the real format, builds a Mixer to match and
// sets the hook last. From then on SDL's audio thread pulls frames through Fill while the game's
// calls change voices, and mutex_ keeps the two apart. The destructor undoes this in reverse:
// hook, card, SDL's audio.
std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Line(std::string("sound off: no audio device (") + SDL_GetError() + ")");
        return nullptr;
    }
    std::string why;
    auto device = OpenStarted(channels, why);
    if (!device) {
        Log::Line(why);
        // OpenStarted leaves SDL's audio running when it fails, so it is ended here; after a
        // success the device's destructor does it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return device;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::OpenStarted(int channels, std::string& why) {
    const SdlMixerLibrary* mix = SdlMixerLibrary::Get(why);
    if (!mix) return nullptr;
    // With no sound card SDL itself reports success and the mixer is what fails.
    if (mix->openAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        why = std::string("sound off: no audio device (") + SDL_GetError() + ")";
        return nullptr;
    }
    // The card may open with other values than those asked for. Everything below uses what is read
    // back, so a card at 48000 Hz gets a mixer at 48000 Hz and clips keep their pitch.
    int freq = 0, ch = 0;
    Uint16 format = 0;
    mix->querySpec(&freq, &format, &ch);
    // Fill writes 16-bit or float samples, and Mixer holds its channel count to 1 or 2. With 6
    // channels the two would disagree about the size of a frame.
    if ((format != AUDIO_S16SYS && format != AUDIO_F32SYS) || ch < 1 || ch > 2 || freq <= 0) {
        why = "sound off: the audio device opened in a format the game cannot mix (" +
              std::to_string(format) + ", " + std::to_string(ch) + " channels)";
        // No device exists yet whose destructor would close the card.
        mix->closeAudio();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    d->frequency_ = freq;
    d->outChannels_ = ch;
    d->floatOut_ = format == AUDIO_F32SYS;
    d->mixer_ = std::make_unique<Mixer>(freq, ch, static_cast<std::size_t>(std::max(1, channels)));
    d->mix_ = mix;
    // Must come last: the audio thread may call Fill as soon as the hook is set, and Fill needs
    // the mixer and the format fields. The bare pointer stays good when the unique_ptr is moved,
    // since the device itself does not move.
    mix->hookMusic(&SdlAudioDevice::Fill, d.get());
    return d;
}

bool SdlAudioDevice::InstallAsCurrent() {
    auto device = Open();
    if (!device) return false;
    AudioDevice::Install(std::move(device));
    return true;
}

SdlAudioDevice::~SdlAudioDevice() {
    // The hook goes first, because Fill works through a pointer to this object and must not run
    // once the mixer is gone.
    mix_->hookMusic(nullptr, nullptr);
    mix_->closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Fill(void* self, unsigned char* stream, int bytes) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    std::lock_guard<std::mutex> lock(d->mutex_);
    // The byte count covers all channels: 4096 bytes of 16-bit stereo are 1024 frames, of float
    // stereo 512.
    const std::size_t sampleBytes = d->floatOut_ ? sizeof(float) : sizeof(std::int16_t);
    const std::size_t frames =
        static_cast<std::size_t>(bytes) / (sampleBytes * static_cast<std::size_t>(d->outChannels_));
    if (d->floatOut_) {
        d->mixer_->Render(reinterpret_cast<float*>(stream), frames);
    } else {
        d->mixer_->Render(reinterpret_cast<std::int16_t*>(stream), frames);
    }
}

VoiceId SdlAudioDevice::Play(const AudioClipPtr& clip, std::size_t startFrame, float volume, bool loop) {
    // Start checks this too, but testing it here avoids making samples for a clip that cannot
    // play.
    if (!clip || startFrame >= clip->frames()) return 0;
    // Made before the lock: the render thread never waits for a clip being made.
    static_cast<void>(clip->samples());
    std::lock_guard<std::mutex> lock(mutex_);
    // The id is used up only when Start takes the voice, so a refused play leaves no gap. Counting
    // begins at 1, which leaves 0 free to mean that nothing plays.
    const VoiceId id = next_;
    if (!mixer_->Start(id, clip, startFrame, volume, loop)) return 0;
    ++next_;
    return id;
}

void SdlAudioDevice::Stop(VoiceId voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_->Stop(voice);
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_->SetVolume(voice, volume);
}

void SdlAudioDevice::SetPitch(VoiceId voice, float pitch) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_->SetPitch(voice, pitch);
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
    // Queries lock as well, since a render may be moving the position or ending the voice at that
    // moment.
    std::lock_guard<std::mutex> lock(mutex_);
    return mixer_->Playing(voice);
}

double SdlAudioDevice::Position(VoiceId voice) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mixer_->Position(voice);
}

void SdlAudioDevice::SetPaused(bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The hook stays in place while paused; Fill is still called and writes silence.
    mixer_->SetPaused(paused);
}

bool SdlAudioDevice::paused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mixer_->paused();
}

void SdlAudioDevice::Update() {
    // Ended voices let go of their clips here, on the frame thread, never inside the render.
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_->ReleaseEnded();
}

}  // namespace engine
