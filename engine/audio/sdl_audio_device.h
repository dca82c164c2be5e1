// engine::SdlAudioDevice: the SDL2_mixer backend of AudioDevice. SDL_mixer (SdlMixerLibrary, loaded when a
// card first opens) opens the sound card; every voice is mixed by the game's own Mixer in the mixer's output
// hook (in the device's real format, read back with Mix_QuerySpec), so the sum goes through one limiter and
// never clips. A voice starts exactly at its frame.
// Open returns null, after one log line, when there is no sound device: the game then runs silently.
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"

namespace engine {

struct SdlMixerLibrary;

class SdlAudioDevice final : public AudioDevice {
public:
    static std::unique_ptr<SdlAudioDevice> Open(int channels = 32);
    // Open once SDL's audio has been started (SDL_INIT_AUDIO, which the device then owns and ends): null
    // with the line to log in why when there is no sound, leaving SDL's audio started. Logs nothing, so it
    // may run on a worker (SdlAudioOpening).
    static std::unique_ptr<SdlAudioDevice> OpenStarted(int channels, std::string& why);
    // Opens the device and makes it AudioDevice::Current(); false (the null device stays) without sound.
    // Put the null device back (AudioDevice::Install(nullptr)) before SDL shuts down.
    static bool InstallAsCurrent();
    ~SdlAudioDevice() override;

    VoiceId Play(const AudioClipPtr& clip, std::size_t startFrame, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    bool IsPlaying(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    void Update() override;
    void SetPaused(bool paused) override;
    bool paused() const;
    bool IsReal() const override { return true; }

    int frequency() const { return frequency_; }
    int channels() const { return outChannels_; }

private:
    SdlAudioDevice() = default;
    static void Fill(void* self, unsigned char* stream, int bytes);

    const SdlMixerLibrary* mix_ = nullptr;  // the calls it was opened with
    mutable std::mutex mutex_;              // the mixer, between the frame thread and SDL's audio thread
    std::unique_ptr<Mixer> mixer_;
    VoiceId next_ = 1;
    int frequency_ = 44100;
    int outChannels_ = 2;
    bool floatOut_ = false;
};

}  // namespace engine
